// Framing in the image worker: decode, frame on an offscreen canvas, read the pixels once and
// code them as PNG on every core. The page's script thread only passes messages.
import { frameOnCanvas, readStripes } from '../framing/framedCanvas';
import { framingFailure } from '../framing/framingFailure';
import { decodeImageUrl, type DecodedImage } from '../pixels/imageDecoding';
import type { ProcessingOptions } from '../store/processingOptions';
import type { StripeEncoders } from './stripeEncoding';
import type { ImageSource } from './workerJobs';

// An image the page decoded comes without its file: it may have transparent pixels.
async function decodedSource(source: ImageSource): Promise<DecodedImage> {
  return 'url' in source ? decodeImageUrl(source.url) : { image: source.bitmap, opaque: false };
}

// An abort of `signal` ends the job at its next step.
export async function frameImageSource(
  source: ImageSource,
  options: ProcessingOptions,
  encoders: StripeEncoders,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  const { image, opaque } = await decodedSource(source);
  let surface;
  try {
    signal?.throwIfAborted();
    surface = frameOnCanvas(image, options, opaque);
  } finally {
    // The decoded image is not needed once drawn: free it before the pixels are read.
    image.close();
  }
  const { width, height } = surface.canvas;
  const stripes = readStripes(surface, encoders.stripeCount);
  try {
    return await encoders.encode(stripes, width, height, signal);
  } catch (error) {
    throw framingFailure(error);
  }
}
