// The page's image pipeline: framing an image file into a PNG, gallery thumbnails, the average
// colour of an image and the ratio typed into a pair of fields.
import { getAverageColor } from './averageColor';
import { canvasFits, createCanvas } from './canvas';
import { paintFrame } from './framePainting';
import { frameGeometry, targetRatio } from './framing';
import { withImageFile } from './imageLoading';
import { encodeCanvasAsPng } from './pngEncoding';
import type { ProcessingOptions } from './processingOptions';
import { thumbnailSize } from './thumbnailSize';

export type { ProcessingOptions } from './processingOptions';
export { getAverageColor } from './averageColor';
export { calculateRatio } from './ratio';

export const THUMBNAIL_QUALITY = 0.7;

async function frameImage(image: HTMLImageElement, options: ProcessingOptions): Promise<Uint8Array> {
  const surface = createCanvas();
  if (!surface) throw new Error('Could not get 2d context');
  const { canvas, context } = surface;
  const w = image.naturalWidth;
  const h = image.naturalHeight;
  const geometry = frameGeometry(w, h, targetRatio(w, h, options.verticalRatio, options.horizontalRatio));
  // Beyond the canvas limit drawing would silently do nothing; no pixels cannot be encoded.
  if (!canvasFits(geometry.width, geometry.height)) throw new Error('Canvas to blob failed');
  canvas.width = geometry.width;
  canvas.height = geometry.height;

  const color = options.useMasterColor ? getAverageColor(image) : options.frameColor;
  paintFrame(context, image, geometry, color, options.useBlurredBackground);
  context.drawImage(image, geometry.imageX, geometry.imageY);
  return encodeCanvasAsPng(canvas);
}

// The framed image as the bytes of a PNG file.
export function processImage(file: Blob, options: ProcessingOptions): Promise<Uint8Array> {
  return withImageFile(file, (image) => frameImage(image, options));
}

function thumbnailOf(image: HTMLImageElement): string {
  const surface = createCanvas();
  if (!surface) throw new Error('Canvas context failed');
  const size = thumbnailSize(image.naturalWidth, image.naturalHeight);
  if (size.width === 0 || size.height === 0) return 'data:,';
  const { canvas, context } = surface;
  canvas.width = size.width;
  canvas.height = size.height;
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, size.drawWidth, size.drawHeight);
  return canvas.toDataURL('image/jpeg', THUMBNAIL_QUALITY);
}

// A JPEG data URL of the image, its longer side at most 300 pixels.
export function generateThumbnail(file: Blob): Promise<string> {
  return withImageFile(file, thumbnailOf);
}
