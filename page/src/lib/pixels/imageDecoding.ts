// Decoding an image file in a worker, from the object URL the page made for it. Every failure
// to read or decode the file is "Image load failed".
import { isOpaqueImage } from './imageOpacity';

// Bytes at the start of a file that tell whether its image is opaque, or its JPEG header.
export const HEAD_BYTES = 1 << 16;

export interface DecodedImage {
  image: ImageBitmap;
  // The format has no transparency (see imageOpacity).
  opaque: boolean;
}

export async function fetchImageFile(url: string): Promise<Blob> {
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return await response.blob();
  } catch {
    throw new Error('Image load failed');
  }
}

// The decoded image, turned upright by its orientation tag as the web view shows images;
// `options` may ask the decoder for a reduced size.
export async function decodeImage(file: Blob, options: ImageBitmapOptions = {}): Promise<ImageBitmap> {
  try {
    return await createImageBitmap(file, { ...options, imageOrientation: 'from-image' });
  } catch {
    throw new Error('Image load failed');
  }
}

export async function fileHead(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.slice(0, HEAD_BYTES).arrayBuffer());
}

export async function decodeImageUrl(url: string): Promise<DecodedImage> {
  const file = await fetchImageFile(url);
  const [image, head] = await Promise.all([decodeImage(file), fileHead(file)]);
  return { image, opaque: isOpaqueImage(head) };
}
