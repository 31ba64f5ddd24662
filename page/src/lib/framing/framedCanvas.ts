// A decoded image framed on a new canvas, ready to be read: the canvas of the target ratio, the
// frame (flat or blurred) and the image at its natural size in the middle. The same painting
// frames a reduced copy of the photo at a smaller scale for a preview.
import { canvasFits, createCanvas, sourceSize, type Canvas2D, type SizedCanvas, type SizedImageSource } from '../pixels/canvas';
import type { ProcessingOptions } from '../store/processingOptions';
import { getAverageColor } from './averageColor';
import { previewPlaneScale } from './backgroundPlane';
import { coveredInterior } from './backgroundWindows';
import { framingGeometry, type FrameGeometry, type Rect } from './frameGeometry';
import { paintFrame, type FramingSource } from './framePainting';
import { FRAMING_FAILED } from './framingFailure';
import { scaledFrame, type ScaledFrame } from './scaledFrame';

export type { FramingSource } from './framePainting';

// The frame, then the photo at its own size, on a context whose coordinates are the canvas's.
function paintFramed(
  context: Canvas2D,
  source: FramingSource,
  options: ProcessingOptions,
  geometry: FrameGeometry,
  hidden: Rect | null,
  outputScale: number,
): void {
  const color = options.useMasterColor ? getAverageColor(source.image) : options.frameColor;
  paintFrame(context, source, geometry, color, options.useBlurredBackground, hidden, outputScale);
  context.drawImage(source.image, geometry.imageX, geometry.imageY, source.width, source.height);
}

// A canvas of the framing's size; beyond the canvas limit drawing would silently do nothing,
// and no pixels cannot be encoded.
function framingCanvas(geometry: FrameGeometry, width = geometry.width, height = geometry.height): SizedCanvas {
  const surface = createCanvas();
  if (!surface) throw new Error('Could not get 2d context');
  if (!canvasFits(geometry.width, geometry.height)) throw new Error(FRAMING_FAILED);
  surface.canvas.width = width;
  surface.canvas.height = height;
  return surface;
}

// `opaque`: the image has no transparent pixels, so the frame need not be painted under it.
export function frameOnCanvas(image: SizedImageSource, options: ProcessingOptions, opaque = false): SizedCanvas {
  const { width: w, height: h } = sourceSize(image);
  const geometry = framingGeometry(w, h, options);
  const surface = framingCanvas(geometry);
  const hidden = opaque ? coveredInterior(geometry.imageX, geometry.imageY, w, h, geometry.width, geometry.height) : null;
  paintFramed(surface.context, { image, width: w, height: h }, options, geometry, hidden, 1);
  return surface;
}

export interface ScaledFraming extends ScaledFrame {
  surface: SizedCanvas;
}

// The photo framed as frameOnCanvas frames it, shrunk to fit maxWidth x maxHeight pixels: the
// canvas is mapped onto the output by a transform and painted the same way, the blurred
// background rendered coarser than the output (previewPlaneScale). Fails as the export would
// for a canvas too large.
export function frameScaled(source: FramingSource, options: ProcessingOptions, maxWidth: number, maxHeight: number): ScaledFraming {
  const scaled = scaledFrame(source.width, source.height, options, maxWidth, maxHeight);
  const surface = framingCanvas(scaled.geometry, scaled.width, scaled.height);
  const { context } = surface;
  context.setTransform(scaled.scaleX, 0, 0, scaled.scaleY, 0, 0);
  // The photo is drawn smaller than it is: smooth it as a reduction.
  context.imageSmoothingQuality = 'high';
  paintFramed(context, source, options, scaled.geometry, null, previewPlaneScale(Math.max(scaled.scaleX, scaled.scaleY)));
  return { ...scaled, surface };
}

// Row ranges that split `height` rows into `count` stripes as equal as can be (none empty
// unless there are fewer rows than stripes).
export function stripeRows(height: number, count: number): Array<{ top: number; rows: number }> {
  const stripes = Math.max(1, Math.min(count, height));
  return Array.from({ length: stripes }, (_, index) => {
    const top = Math.floor((height * index) / stripes);
    return { top, rows: Math.floor((height * (index + 1)) / stripes) - top };
  });
}

// The canvas's pixels (un-premultiplied RGBA) in horizontal stripes, each in its own buffer;
// then the canvas gives up its memory.
export function readStripes(surface: SizedCanvas, count: number): ImageData[] {
  const { canvas, context } = surface;
  const { width, height } = canvas;
  const stripes = stripeRows(height, count).map(({ top, rows }) => context.getImageData(0, top, width, rows));
  canvas.width = 0;
  canvas.height = 0;
  return stripes;
}
