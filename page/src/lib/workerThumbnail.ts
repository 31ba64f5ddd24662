// Gallery thumbnails in the image worker: the decoded image reduced by the decoder's own
// resampling, drawn onto a canvas of the thumbnail's size and encoded as JPEG.
import { createCanvas } from './canvas';
import { decodeImageUrl } from './imageDecoding';
import { THUMBNAIL_QUALITY, thumbnailSize } from './thumbnailSize';

function dataUrlOf(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

export async function thumbnailOfUrl(url: string): Promise<string> {
  const { image } = await decodeImageUrl(url);
  try {
    const surface = createCanvas();
    if (!surface) throw new Error('Canvas context failed');
    const size = thumbnailSize(image.width, image.height);
    if (size.width === 0 || size.height === 0) return 'data:,';
    const reduced = await createImageBitmap(image, {
      resizeWidth: Math.ceil(size.drawWidth),
      resizeHeight: Math.ceil(size.drawHeight),
      resizeQuality: 'high',
    });
    const { canvas, context } = surface;
    canvas.width = size.width;
    canvas.height = size.height;
    context.drawImage(reduced, 0, 0, size.drawWidth, size.drawHeight);
    reduced.close();
    return dataUrlOf(await (canvas as OffscreenCanvas).convertToBlob({ type: 'image/jpeg', quality: THUMBNAIL_QUALITY }));
  } finally {
    image.close();
  }
}
