// The page's image pipeline: framing an image file into a PNG, gallery thumbnails, the average
// colour of an image and the ratio typed into a pair of fields. Framing and thumbnails run in
// workers where the web view offers offscreen canvases; otherwise on the page, the same way. A
// file that the workers cannot decode (SVG) is decoded by the page and framed in the workers.
import { createCanvas } from './canvas';
import { frameOnCanvas, readStripes } from './framedCanvas';
import { decodeOnPage, withImageFile } from './imageLoading';
import { frameInWorker, imageWorkersAvailable, thumbnailInWorker } from './imageWorkerClient';
import { encodePng } from './pngFile';
import type { ProcessingOptions } from './processingOptions';
import { THUMBNAIL_QUALITY, thumbnailSize } from './thumbnailSize';

export type { ProcessingOptions } from './processingOptions';
export { getAverageColor } from './averageColor';
export { calculateRatio } from './ratio';
export { THUMBNAIL_QUALITY } from './thumbnailSize';

function frameImage(image: HTMLImageElement, options: ProcessingOptions): Uint8Array {
  const surface = frameOnCanvas(image, options);
  const { width, height } = surface.canvas;
  const [pixels] = readStripes(surface, 1);
  try {
    return encodePng(pixels.data, width, height);
  } catch (error) {
    console.error('PNG encoding failed:', error);
    throw new Error('Canvas to blob failed');
  }
}

// Runs `work` on the file in the workers, or on the page's decoding of it where theirs fails.
async function inWorkers<T>(file: Blob, work: (image: Blob | ImageBitmap) => Promise<T>): Promise<T> {
  try {
    return await work(file);
  } catch (error) {
    if (!(error instanceof Error && error.message === 'Image load failed')) throw error;
  }
  return work(await decodeOnPage(file));
}

// The framed image as the bytes of a PNG file.
export function processImage(file: Blob, options: ProcessingOptions): Promise<Uint8Array> {
  if (imageWorkersAvailable()) return inWorkers(file, (image) => frameInWorker(image, options));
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
  return (canvas as HTMLCanvasElement).toDataURL('image/jpeg', THUMBNAIL_QUALITY);
}

// A JPEG data URL of the image, its longer side at most 300 pixels.
export function generateThumbnail(file: Blob): Promise<string> {
  if (imageWorkersAvailable()) return inWorkers(file, thumbnailInWorker);
  return withImageFile(file, thumbnailOf);
}
