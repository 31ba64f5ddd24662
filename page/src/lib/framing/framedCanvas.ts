// A decoded image framed on a new canvas, ready to be read: the canvas of the target ratio, the
// frame (flat or blurred) and the image at its natural size in the middle.
import { canvasFits, createCanvas, sourceSize, type SizedCanvas, type SizedImageSource } from '../pixels/canvas';
import type { ProcessingOptions } from '../store/processingOptions';
import { getAverageColor } from './averageColor';
import { coveredInterior } from './backgroundWindows';
import { frameGeometry, targetRatio } from './frameGeometry';
import { paintFrame } from './framePainting';
import { FRAMING_FAILED } from './framingFailure';

// `opaque`: the image has no transparent pixels, so the frame need not be painted under it.
export function frameOnCanvas(image: SizedImageSource, options: ProcessingOptions, opaque = false): SizedCanvas {
  const surface = createCanvas();
  if (!surface) throw new Error('Could not get 2d context');
  const { width: w, height: h } = sourceSize(image);
  const geometry = frameGeometry(w, h, targetRatio(w, h, options.verticalRatio, options.horizontalRatio));
  // Beyond the canvas limit drawing would silently do nothing; no pixels cannot be encoded.
  if (!canvasFits(geometry.width, geometry.height)) throw new Error(FRAMING_FAILED);
  const { canvas, context } = surface;
  canvas.width = geometry.width;
  canvas.height = geometry.height;

  const color = options.useMasterColor ? getAverageColor(image) : options.frameColor;
  const hidden = opaque ? coveredInterior(geometry.imageX, geometry.imageY, w, h, geometry.width, geometry.height) : null;
  paintFrame(context, image, geometry, color, options.useBlurredBackground, hidden);
  context.drawImage(image, geometry.imageX, geometry.imageY);
  return surface;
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
