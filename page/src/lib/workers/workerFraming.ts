// Framing in the image worker: decode, then frame and read the pixels a stripe at a time while
// the stripe workers code the stripes already read. The page's script thread only passes
// messages.
import { FramedImage } from '../framing/framedCanvas';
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
  let framed: FramedImage;
  try {
    signal?.throwIfAborted();
    framed = new FramedImage(image, options, opaque);
  } catch (error) {
    image.close();
    throw error;
  }
  // The decoded image and the stripe canvas are freed as soon as the last stripe is read.
  const release = () => {
    framed.close();
    image.close();
  };
  try {
    const { width, height } = framed;
    return await encoders.encode({ width, height, readStripe: (top, rows) => framed.readStripe(top, rows), allRead: release }, signal);
  } catch (error) {
    throw framingFailure(error);
  } finally {
    release();
  }
}
