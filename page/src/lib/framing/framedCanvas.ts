// A decoded image framed on a canvas of the target ratio, with the frame (flat or blurred) and
// the image at its natural size in the middle, drawn and read back in horizontal stripes: a
// stripe-high canvas is painted with everything shifted up to the stripe's first row, so no
// canvas of the whole frame is ever held. The blurred background is rendered once and painted
// into each stripe. The same painting frames a reduced copy of the photo at a smaller scale for
// a preview.
import { canvasFits, createCanvas, sourceSize, type Canvas2D, type SizedCanvas, type SizedImageSource } from '../pixels/canvas';
import type { ProcessingOptions } from '../store/processingOptions';
import { getAverageColor } from './averageColor';
import { previewPlaneScale } from './backgroundPlane';
import { coveredInterior } from './backgroundWindows';
import { BlurredBackground } from './blurredBackground';
import { framingGeometry, type FrameGeometry, type Rect } from './frameGeometry';
import { paintFrame, type FramingSource } from './framePainting';
import { FRAMING_FAILED } from './framingFailure';
import { scaledFrame, type ScaledFrame } from './scaledFrame';

export type { FramingSource } from './framePainting';

// How one photo is framed, whatever part of the canvas is painted and at whatever scale.
interface Framing {
  source: FramingSource;
  geometry: FrameGeometry;
  color: string;
  background: BlurredBackground | null;
  hidden: Rect | null;
}

function frameColor(source: FramingSource, options: ProcessingOptions): string {
  return options.useMasterColor ? getAverageColor(source.image) : options.frameColor;
}

// The frame, then the photo at its own size, on a context whose transform places the canvas's
// coordinates (scaled for a preview, shifted to a stripe's rows for an export).
function paintFramed(context: Canvas2D, { source, geometry, color, background, hidden }: Framing): void {
  paintFrame(context, geometry, color, background, hidden);
  context.drawImage(source.image, geometry.imageX, geometry.imageY, source.width, source.height);
}

// A canvas of `width` x `height` for a framing of `geometry` (`readBack`: its pixels are read);
// beyond the canvas limit drawing would silently do nothing, and no pixels cannot be encoded.
function framingCanvas(geometry: FrameGeometry, width: number, height: number, readBack: boolean): SizedCanvas {
  const surface = createCanvas(1, 1, readBack);
  if (!surface) throw new Error('Could not get 2d context');
  if (!canvasFits(geometry.width, geometry.height)) throw new Error(FRAMING_FAILED);
  surface.canvas.width = width;
  surface.canvas.height = height;
  return surface;
}

// Rows of a stripe, un-premultiplied RGBA, after the row above them when `withAbove`.
export interface PixelStripe {
  data: Uint8ClampedArray;
  withAbove: boolean;
}

export class FramedImage {
  readonly geometry: FrameGeometry;
  private readonly framing: Framing;
  // The stripe canvas, kept for pixels that are read back.
  private surface: SizedCanvas | null;

  // `opaque`: the image has no transparent pixels, so the frame need not be painted under it.
  // Fails with "Could not get 2d context" when the canvas gives none, and with "Canvas to blob
  // failed" when the framed canvas would be beyond the canvas limit or have no pixels.
  constructor(image: SizedImageSource, options: ProcessingOptions, opaque = false) {
    const { width: w, height: h } = sourceSize(image);
    const source = { image, width: w, height: h };
    this.geometry = framingGeometry(w, h, options);
    this.surface = framingCanvas(this.geometry, 1, 1, true);
    const { imageX, imageY, width, height } = this.geometry;
    const hidden = opaque ? coveredInterior(imageX, imageY, w, h, width, height) : null;
    const background = options.useBlurredBackground ? BlurredBackground.render(image, w, h, this.geometry, hidden) : null;
    this.framing = { source, geometry: this.geometry, color: frameColor(source, options), background, hidden };
  }

  get width(): number {
    return this.geometry.width;
  }

  get height(): number {
    return this.geometry.height;
  }

  // The framed canvas's rows [top, top + rows), un-premultiplied RGBA, as a canvas of the whole
  // frame would hold them.
  readRows(top: number, rows: number): ImageData {
    if (!this.surface) throw new Error('The framed image is closed');
    const { canvas, context } = this.surface;
    if (canvas.width !== this.width || canvas.height < rows) {
      // Resizing resets the context, which is set afresh below.
      canvas.width = this.width;
      canvas.height = rows;
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.setTransform(1, 0, 0, 1, 0, -top);
    paintFramed(context, this.framing);
    return context.getImageData(0, 0, this.width, rows);
  }

  // Rows [top, top + rows) for coding: with the row above them (which the PNG filter needs)
  // first, except at the top of the image.
  readStripe(top: number, rows: number): PixelStripe {
    const withAbove = top > 0;
    const { data } = this.readRows(withAbove ? top - 1 : top, withAbove ? rows + 1 : rows);
    return { data, withAbove };
  }

  // Gives up the stripe canvas and the background (not the image).
  close(): void {
    this.framing.background?.release();
    this.framing.background = null;
    if (this.surface) {
      this.surface.canvas.width = 0;
      this.surface.canvas.height = 0;
      this.surface = null;
    }
  }
}

export interface ScaledFraming extends ScaledFrame {
  surface: SizedCanvas;
}

// The photo framed as FramedImage frames it, shrunk to fit maxWidth x maxHeight pixels: the
// canvas is mapped onto the output by a transform and painted the same way, the blurred
// background rendered coarser than the output (previewPlaneScale). Fails as the export would
// for a canvas too large.
export function frameScaled(source: FramingSource, options: ProcessingOptions, maxWidth: number, maxHeight: number): ScaledFraming {
  const scaled = scaledFrame(source.width, source.height, options, maxWidth, maxHeight);
  const { geometry } = scaled;
  const surface = framingCanvas(geometry, scaled.width, scaled.height, false);
  const planeScale = previewPlaneScale(Math.max(scaled.scaleX, scaled.scaleY));
  const background = options.useBlurredBackground
    ? BlurredBackground.render(source.image, source.width, source.height, geometry, null, planeScale)
    : null;
  const { context } = surface;
  context.setTransform(scaled.scaleX, 0, 0, scaled.scaleY, 0, 0);
  // The photo is drawn smaller than it is: smooth it as a reduction.
  context.imageSmoothingQuality = 'high';
  paintFramed(context, { source, geometry, color: frameColor(source, options), background, hidden: null });
  background?.release();
  return { ...scaled, surface };
}

// Row ranges that split `height` rows into stripes of at most `rows` rows (the last may be
// shorter; none when there are no rows).
export function stripesOf(height: number, rows: number): Array<{ top: number; rows: number }> {
  const step = Math.max(1, rows);
  const stripes: Array<{ top: number; rows: number }> = [];
  for (let top = 0; top < height; top += step) stripes.push({ top, rows: Math.min(step, height - top) });
  return stripes;
}
