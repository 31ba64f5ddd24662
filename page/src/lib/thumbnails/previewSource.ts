// A photo reduced for its preview, in the image worker: as large as the preview's box can show it
// and no larger. A large sequential or progressive JPEG is reduced from its 8 x 8 block averages when an eighth of
// it is still that large (several times faster than decoding it); anything else is decoded whole
// (or comes decoded by the page, as SVG does) and reduced by the decoder's own resampling. Until then the gallery's thumbnail stands in, drawn
// at the photo's size, which the start of the file tells.
import { JpegEighthReader } from '../codecs/jpeg/jpegEighthImage';
import { readJpegHeader, type JpegHeader } from '../codecs/jpeg/jpegHeader';
import { shrinkByArea } from '../pixels/areaResample';
import { decodeImage } from '../pixels/imageDecoding';
import { orientUpright, swapsSides } from '../pixels/pixelOrientation';
import { readPhotoFile } from './photoFile';

export interface Size {
  width: number;
  height: number;
}

// A reduced copy of a photo and the photo's own (upright) size, at which it is framed.
export interface ReducedPhoto extends Size {
  image: ImageBitmap;
}

// The size at which a w x h photo fills a box of maxWidth x maxHeight pixels, never enlarged;
// whole pixels, rounded up.
export function reducedSize(w: number, h: number, maxWidth: number, maxHeight: number): Size {
  const scale = Math.min(1, maxWidth / w, maxHeight / h);
  const side = (length: number) => Math.max(1, Math.min(length, Math.ceil(length * scale - 1e-9)));
  return { width: side(w), height: side(h) };
}

function uprightSize(header: JpegHeader): Size {
  return swapsSides(header.orientation) ? { width: header.height, height: header.width } : { width: header.width, height: header.height };
}

// Whether the block averages (an eighth of the photo) hold `target`'s pixels.
export function eighthSuffices(header: JpegHeader, target: Size): boolean {
  const { width, height } = uprightSize(header);
  return Math.ceil(width / 8) >= target.width && Math.ceil(height / 8) >= target.height;
}

async function bitmapOf(pixels: { width: number; height: number; rgba: Uint8ClampedArray<ArrayBuffer> }): Promise<ImageBitmap> {
  return createImageBitmap(new ImageData(pixels.rgba, pixels.width, pixels.height));
}

// The JPEG through its block averages, turned upright and shrunk by area; null when they do not
// serve.
async function fromBlockAverages(reader: JpegEighthReader, maxWidth: number, maxHeight: number): Promise<ReducedPhoto | null> {
  const header = reader.header;
  if (!header) return null;
  const size = uprightSize(header);
  const target = reducedSize(size.width, size.height, maxWidth, maxHeight);
  if (!eighthSuffices(header, target)) return null;
  const eighth = reader.finish();
  if (!eighth) return null;
  const upright = orientUpright(eighth, header.orientation);
  const fits = upright.width === target.width && upright.height === target.height;
  return { image: await bitmapOf(fits ? upright : shrinkByArea(upright, target.width, target.height)), ...size };
}

// A decoded photo reduced by the decoder's own resampling; `full` is closed unless kept as it is.
export async function reducedBitmap(full: ImageBitmap, maxWidth: number, maxHeight: number, signal?: AbortSignal): Promise<ReducedPhoto> {
  const size = { width: full.width, height: full.height };
  const target = reducedSize(size.width, size.height, maxWidth, maxHeight);
  if (target.width === size.width && target.height === size.height) return { image: full, ...size };
  try {
    signal?.throwIfAborted();
    return { image: await createImageBitmap(full, { resizeWidth: target.width, resizeHeight: target.height, resizeQuality: 'high' }), ...size };
  } catch {
    throw signal?.aborted ? signal.reason : new Error('Image load failed');
  } finally {
    full.close();
  }
}

// The photo behind `url` reduced to fill maxWidth x maxHeight pixels. Fails with "Image load
// failed" when it cannot be read or decoded.
export async function reducedPhoto(url: string, maxWidth: number, maxHeight: number, signal?: AbortSignal): Promise<ReducedPhoto> {
  const wanted = (header: JpegHeader) => {
    const size = uprightSize(header);
    return eighthSuffices(header, reducedSize(size.width, size.height, maxWidth, maxHeight));
  };
  const file = await readPhotoFile(url, (length) => new JpegEighthReader(wanted, length), signal);
  signal?.throwIfAborted();
  return (await fromBlockAverages(file, maxWidth, maxHeight)) ?? (await reducedBitmap(await decodeImage(new Blob([file.bytes()])), maxWidth, maxHeight, signal));
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
// How far into a file its size is looked for (a large EXIF block can come before a JPEG's frame
// header).
const SIZE_WITHIN = 1 << 20;

// The upright size that the start of a file tells: a JPEG's frame header turned by its
// orientation tag, or a PNG's header. Null for anything else, or when the bytes end too soon.
export function photoSizeFromHead(head: Uint8Array): Size | null {
  const jpeg = readJpegHeader(head);
  if (jpeg) return jpeg.width > 0 && jpeg.height > 0 ? uprightSize(jpeg) : null;
  if (head.length < 24 || !PNG_SIGNATURE.every((byte, i) => head[i] === byte)) return null;
  if (String.fromCharCode(...head.subarray(12, 16)) !== 'IHDR') return null;
  const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
  const size = { width: view.getUint32(16), height: view.getUint32(20) };
  return size.width > 0 && size.height > 0 ? size : null;
}

const JPEG_START = [0xff, 0xd8];

// Whether a file that starts with `head` can tell its size from its start.
function mayTellSize(head: Uint8Array): boolean {
  const startsWith = (prefix: number[]) => prefix.every((byte, i) => i >= head.length || head[i] === byte);
  return startsWith(JPEG_START) || startsWith(PNG_SIGNATURE);
}

// Reads the start of the file behind `url` until it tells the photo's size; null when it does
// not.
export async function photoSizeOfFile(url: string, signal?: AbortSignal): Promise<Size | null> {
  const response = await fetch(url, { signal });
  if (!response.ok || !response.body) return null;
  const pieces = response.body.getReader();
  let head = new Uint8Array(0);
  try {
    for (let piece = await pieces.read(); !piece.done; piece = await pieces.read()) {
      const longer = new Uint8Array(head.length + piece.value.length);
      longer.set(head);
      longer.set(piece.value, head.length);
      head = longer;
      const size = photoSizeFromHead(head);
      if (size || head.length >= SIZE_WITHIN || !mayTellSize(head)) return size;
    }
    return photoSizeFromHead(head);
  } finally {
    void pieces.cancel().catch(() => undefined);
  }
}

// The gallery's thumbnail (a JPEG data URL) standing in for a photo of `size`; null for an
// empty thumbnail.
export async function thumbnailStandIn(thumbnailUrl: string, size: Size): Promise<ReducedPhoto | null> {
  if (!thumbnailUrl.startsWith('data:image/')) return null;
  const thumbnail = await (await fetch(thumbnailUrl)).blob();
  return { image: await decodeImage(thumbnail), ...size };
}
