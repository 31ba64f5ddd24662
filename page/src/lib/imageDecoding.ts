// Decoding an image file in a worker, from the object URL the page made for it.
import { isOpaqueImage } from './imageOpacity';

async function fetchBlob(url: string): Promise<Blob> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.blob();
}

// Bytes at the start of a file that tell whether its image is opaque.
const HEAD_BYTES = 1 << 16;

export interface DecodedImage {
  image: ImageBitmap;
  // The format has no transparency (see imageOpacity).
  opaque: boolean;
}

// The decoded image, turned upright by its orientation tag as the web view shows images.
// Fails with "Image load failed" when the file cannot be read or decoded.
export async function decodeImageUrl(url: string): Promise<DecodedImage> {
  try {
    const blob = await fetchBlob(url);
    const [image, head] = await Promise.all([
      createImageBitmap(blob, { imageOrientation: 'from-image' }),
      blob.slice(0, HEAD_BYTES).arrayBuffer(),
    ]);
    return { image, opaque: isOpaqueImage(new Uint8Array(head)) };
  } catch {
    throw new Error('Image load failed');
  }
}
