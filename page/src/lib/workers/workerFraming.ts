// Framing in the image worker. A JPEG framed in a flat colour is decoded row by row by our own
// decoder, which gives the web view's pixels exactly, and its framed rows go to the PNG coder a
// stripe at a time: no canvas is held, and no decoded image unless the photo is stored turned
// (the decoder then holds it to give its upright rows). Anything else is decoded by the
// web view and framed on a canvas a stripe at a time while the stripe workers code the stripes
// already read. The page's script thread only passes messages.
import { JpegDataError, openJpegRows } from '../codecs/jpeg/jpegRows';
import { FramedImage } from '../framing/framedCanvas';
import { framingFailure } from '../framing/framingFailure';
import { flatFrameColor, solidFramedRows } from '../framing/solidFramedRows';
import { decodeImage, fetchImageFile, fileHead, type DecodedImage } from '../pixels/imageDecoding';
import { isOpaqueImage } from '../pixels/imageOpacity';
import type { ProcessingOptions } from '../store/processingOptions';
import type { StripeEncoders } from './stripeEncoding';
import type { ImageSource } from './workerJobs';

async function decodedFile(file: Blob): Promise<DecodedImage> {
  const [image, head] = await Promise.all([decodeImage(file), fileHead(file)]);
  return { image, opaque: isOpaqueImage(head) };
}

// The PNG of a JPEG framed without a canvas, or null where the canvas must frame it (a file our
// decoder does not reproduce, settings that need the canvas, or data it finds broken: the web
// view's decoder has its own ways with those).
async function framedByRows(file: Blob, options: ProcessingOptions, encoders: StripeEncoders, signal?: AbortSignal): Promise<Uint8Array | null> {
  if (!flatFrameColor(options)) return null;
  const photo = openJpegRows(new Uint8Array(await file.arrayBuffer()));
  if (!photo) return null;
  try {
    const framed = solidFramedRows(photo, options);
    if (!framed) return null;
    signal?.throwIfAborted();
    return await encoders.encode({ width: framed.width, height: framed.height, readStripe: (top, rows) => framed.readStripe(top, rows), allRead: () => photo.close() }, signal);
  } catch (error) {
    if (error instanceof JpegDataError) return null;
    throw framingFailure(error);
  } finally {
    photo.close();
  }
}

// The decoded image framed on a canvas; an image the page decoded comes without its file and
// may have transparent pixels.
async function framedOnCanvas(decoded: DecodedImage, options: ProcessingOptions, encoders: StripeEncoders, signal?: AbortSignal): Promise<Uint8Array> {
  const { image, opaque } = decoded;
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

// An abort of `signal` ends the job at its next step.
export async function frameImageSource(
  source: ImageSource,
  options: ProcessingOptions,
  encoders: StripeEncoders,
  signal?: AbortSignal,
): Promise<Uint8Array> {
  if (!('url' in source)) return framedOnCanvas({ image: source.bitmap, opaque: false }, options, encoders, signal);
  const file = await fetchImageFile(source.url);
  const png = await framedByRows(file, options, encoders, signal);
  signal?.throwIfAborted();
  return png ?? framedOnCanvas(await decodedFile(file), options, encoders, signal);
}
