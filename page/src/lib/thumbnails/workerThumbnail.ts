// Gallery thumbnails in the image worker: the image reduced to the thumbnail's size, drawn onto
// a canvas of the thumbnail's size and encoded as JPEG. A large sequential or progressive JPEG
// is reduced from its 8 x 8 block averages (an eighth of its size, several times faster than
// decoding it), decoded while the file is still being read; a large PNG is reduced by area
// while it is read (several times faster than decoding it, and never whole in memory); another
// JPEG without an orientation tag is decoded straight to the reduced size; anything else, and
// an image that the page decoded itself (SVG), is decoded whole and reduced by the decoder's
// own resampling.
import type { JpegEighthReader } from '../codecs/jpeg/jpegEighthImage';
import { readJpegHeader, type JpegHeader } from '../codecs/jpeg/jpegHeader';
import type { PngHeader } from '../codecs/png/pngHeader';
import type { ReducedSize } from '../codecs/png/pngRowReducer';
import { shrinkByArea } from '../pixels/areaResample';
import { createCanvas } from '../pixels/canvas';
import { decodeImage, fetchImageFile } from '../pixels/imageDecoding';
import { orientUpright, swapsSides } from '../pixels/pixelOrientation';
import type { RgbaImage } from '../pixels/rgbaImage';
import { readPhotoFile } from './photoFile';
import { ThumbnailFile } from './thumbnailFile';
import { THUMBNAIL_QUALITY, thumbnailSize, type ThumbnailSize } from './thumbnailSize';

// Below this many pixels the web view decodes a PNG about as fast as it is reduced while read.
const MIN_READ_PNG_PIXELS = 2_000_000;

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

interface ReducedImage {
  image: ImageBitmap;
  size: ThumbnailSize;
}

// The upright size of the JPEG, its thumbnail's size and the drawing size rounded up.
function thumbnailGeometry(header: JpegHeader) {
  const [width, height] = swapsSides(header.orientation) ? [header.height, header.width] : [header.width, header.height];
  const size = thumbnailSize(width, height);
  return { width, height, size, target: { width: Math.ceil(size.drawWidth), height: Math.ceil(size.drawHeight) } };
}

// Whether the block averages (an eighth of the size) hold enough pixels for the thumbnail.
function blockAveragesSuffice(header: JpegHeader): boolean {
  const { width, height, size, target } = thumbnailGeometry(header);
  return size.width > 0 && size.height > 0 && Math.ceil(width / 8) >= target.width && Math.ceil(height / 8) >= target.height;
}

// The JPEG through its block averages, turned upright and shrunk by area to the drawing size
// (rounded up); null when they do not serve.
async function fromBlockAverages(reader: JpegEighthReader): Promise<ReducedImage | null> {
  const header = reader.header;
  if (!header || !blockAveragesSuffice(header)) return null;
  const eighth = reader.finish();
  if (!eighth) return null;
  const { size, target } = thumbnailGeometry(header);
  const shrunk = shrinkByArea(orientUpright(eighth, header.orientation), target.width, target.height);
  return { image: await createImageBitmap(new ImageData(shrunk.rgba, shrunk.width, shrunk.height)), size };
}

// The drawing size rounded up for a large PNG, or null to leave it to the web view.
function pngThumbnailSize(header: PngHeader): ReducedSize | null {
  const size = thumbnailSize(header.width, header.height);
  if (header.width * header.height < MIN_READ_PNG_PIXELS || size.width === 0 || size.height === 0) return null;
  return { width: Math.ceil(size.drawWidth), height: Math.ceil(size.drawHeight) };
}

// A PNG reduced while it was read.
async function fromReducedPng(reduced: RgbaImage, header: PngHeader): Promise<ReducedImage> {
  return { image: await createImageBitmap(new ImageData(reduced.rgba, reduced.width, reduced.height)), size: thumbnailSize(header.width, header.height) };
}

// The image decoded by the web view at the thumbnail's drawing size (rounded up), or null when
// the thumbnail is empty.
async function decodedImage(bytes: Uint8Array<ArrayBuffer>): Promise<ReducedImage | null> {
  // The whole file: a camera's EXIF block can be larger than the head that other checks read.
  const header = readJpegHeader(bytes);
  const file = new Blob([bytes]);
  if (header && header.orientation === 1) {
    const size = thumbnailSize(header.width, header.height);
    if (size.width > 0 && size.height > 0) {
      const options = reducedOptions(size);
      const image = await decodeImage(file, options);
      if (image.width === options.resizeWidth && image.height === options.resizeHeight) return { image, size };
      image.close();
    }
  }
  return reducedWhole(await decodeImage(file));
}

// A whole decoded image reduced by the decoder's own resampling (and then closed), or null when
// the thumbnail is empty.
async function reducedWhole(image: ImageBitmap): Promise<ReducedImage | null> {
  try {
    const size = thumbnailSize(image.width, image.height);
    if (size.width === 0 || size.height === 0) return null;
    return { image: await createImageBitmap(image, reducedOptions(size)), size };
  } finally {
    image.close();
  }
}

export async function thumbnailOfUrl(url: string): Promise<string> {
  const file = await readPhotoFile(url, (length) => new ThumbnailFile(pngThumbnailSize, blockAveragesSuffice, length));
  const png = await file.reducedPng();
  if (png) return thumbnailOf(await fromReducedPng(png, file.png.header!));
  // A PNG found broken once its image data flowed: its bytes are gone, the web view reads it again.
  if (!file.jpeg) return thumbnailOf(await reducedWhole(await decodeImage(await fetchImageFile(url))));
  return thumbnailOf((await fromBlockAverages(file.jpeg)) ?? (await decodedImage(file.jpeg.bytes())));
}

// The thumbnail of an image that the page decoded; the bitmap is closed.
export async function thumbnailOfBitmap(bitmap: ImageBitmap): Promise<string> {
  return thumbnailOf(await reducedWhole(bitmap));
}

// The reduced image drawn at the thumbnail's size and coded as a JPEG data URL.
async function thumbnailOf(reduced: ReducedImage | null): Promise<string> {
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
