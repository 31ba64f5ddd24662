// Gallery thumbnails in the image worker: the image decoded at (or reduced to) the thumbnail's
// size by the decoder's own resampling, drawn onto a canvas of the thumbnail's size and encoded
// as JPEG. A JPEG without an orientation tag is decoded straight to the reduced size, which
// spares the full-size image.
import { createCanvas } from './canvas';
import { decodeImage, fetchImageFile, fileHead } from './imageDecoding';
import { readJpegHeader } from './jpegHeader';
import { THUMBNAIL_QUALITY, thumbnailSize, type ThumbnailSize } from './thumbnailSize';

function dataUrlOf(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

function reducedOptions(size: ThumbnailSize): ImageBitmapOptions {
  return { resizeWidth: Math.ceil(size.drawWidth), resizeHeight: Math.ceil(size.drawHeight), resizeQuality: 'high' };
}

// The image at the thumbnail's drawing size (rounded up), or null when the thumbnail is empty.
async function reducedImage(file: Blob): Promise<{ image: ImageBitmap; size: ThumbnailSize } | null> {
  const header = readJpegHeader(await fileHead(file));
  if (header && header.orientation === 1) {
    const size = thumbnailSize(header.width, header.height);
    if (size.width > 0 && size.height > 0) {
      const options = reducedOptions(size);
      const image = await decodeImage(file, options);
      if (image.width === options.resizeWidth && image.height === options.resizeHeight) return { image, size };
      image.close();
    }
  }
  const full = await decodeImage(file);
  try {
    const size = thumbnailSize(full.width, full.height);
    if (size.width === 0 || size.height === 0) return null;
    return { image: await createImageBitmap(full, reducedOptions(size)), size };
  } finally {
    full.close();
  }
}

export async function thumbnailOfUrl(url: string): Promise<string> {
  const reduced = await reducedImage(await fetchImageFile(url));
  try {
    const surface = createCanvas();
    if (!surface) throw new Error('Canvas context failed');
    if (!reduced) return 'data:,';
    const { image, size } = reduced;
    const { canvas, context } = surface;
    canvas.width = size.width;
    canvas.height = size.height;
    context.drawImage(image, 0, 0, size.drawWidth, size.drawHeight);
    return dataUrlOf(await (canvas as OffscreenCanvas).convertToBlob({ type: 'image/jpeg', quality: THUMBNAIL_QUALITY }));
  } finally {
    reduced?.image.close();
  }
}
