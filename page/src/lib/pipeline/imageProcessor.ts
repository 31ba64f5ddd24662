// The page's image pipeline: framing an image file into a PNG, gallery thumbnails, the average
// colour of an image and the ratio typed into a pair of fields. Framing and thumbnails run in
// workers where the web view offers offscreen canvases; otherwise on the page, the same way. A
// file that the workers cannot decode (SVG) is decoded by the page and framed in the workers.
import { pngFile } from '../codecs/png/pngFile';
import { encodeStripeAfterRow, pieceRows } from '../codecs/png/pngStripe';
import { FramedImage, stripesOf } from '../framing/framedCanvas';
import { framingFailure } from '../framing/framingFailure';
import { createCanvas } from '../pixels/canvas';
import { decodeOnPage, withImageFile } from '../pixels/imageLoading';
import type { ProcessingOptions } from '../store/processingOptions';
import { THUMBNAIL_QUALITY, thumbnailSize } from '../thumbnails/thumbnailSize';
import { frameInWorker, imageWorkersAvailable, thumbnailInWorker } from '../workers/imageWorkerClient';

export type { ProcessingOptions } from '../store/processingOptions';
export { getAverageColor } from '../framing/averageColor';
export { calculateRatio } from '../framing/ratio';
export { THUMBNAIL_QUALITY } from '../thumbnails/thumbnailSize';

// On the page, without workers: stripe by stripe, as the workers do it.
function frameImage(image: HTMLImageElement, options: ProcessingOptions): Uint8Array {
  const framed = new FramedImage(image, options);
  const { width, height } = framed;
  try {
    const pieces = stripesOf(height, pieceRows(width)).flatMap(({ top, rows }) => {
      const { data, withAbove } = framed.readStripe(top, rows);
      return encodeStripeAfterRow(data, width, rows, withAbove);
    });
    return pngFile(width, height, pieces);
  } catch (error) {
    throw framingFailure(error);
  } finally {
    framed.close();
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

// The framed image as the bytes of a PNG file. Once `signal` fires the promise rejects with its
// reason: at once in the workers, after the current step on the page.
export function processImage(file: Blob, options: ProcessingOptions, signal?: AbortSignal): Promise<Uint8Array> {
  if (imageWorkersAvailable()) return inWorkers(file, (image) => frameInWorker(image, options, signal));
  return withImageFile(file, (image) => {
    signal?.throwIfAborted();
    const png = frameImage(image, options);
    signal?.throwIfAborted();
    return png;
  });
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
