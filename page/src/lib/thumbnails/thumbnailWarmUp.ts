// Makes thumbnails of a made-up photograph, as a JPEG and as a PNG, while the image worker has
// nothing to do, so that the engine has compiled the whole thumbnail path (reading the file, the
// block averages or the PNG's inflating and reduction, shrinking, drawing and coding) before the
// first import: cold, the first thumbnail took about twice as long as the next ones. The
// thumbnails are thrown away.
import { adler32 } from '../codecs/png/adler32';
import { crc32 } from '../codecs/png/crc32';
import { PNG_SIGNATURE } from '../codecs/png/pngHeader';
import { thumbnailOfUrl } from './workerThumbnail';

// The smallest photograph whose thumbnail comes from its block averages.
const WIDTH = 2400;
const HEIGHT = 1600;
const TILE = 256;

// Grain, so that the coded blocks look like a photograph's.
function noisyTile(): ImageData {
  const tile = new ImageData(TILE, TILE);
  let noise = 2463534242;
  for (let i = 0; i < tile.data.length; i += 4) {
    noise ^= noise << 13;
    noise ^= noise >>> 17;
    noise ^= noise << 5;
    tile.data[i] = 90 + (noise & 63);
    tile.data[i + 1] = 120 + ((noise >>> 8) & 31);
    tile.data[i + 2] = 60 + ((noise >>> 16) & 95);
    tile.data[i + 3] = 255;
  }
  return tile;
}

async function madeUpPhotograph(): Promise<Blob | null> {
  const canvas = new OffscreenCanvas(WIDTH, HEIGHT);
  const context = canvas.getContext('2d');
  if (!context) return null;
  const tile = await createImageBitmap(noisyTile());
  try {
    const pattern = context.createPattern(tile, 'repeat');
    if (!pattern) return null;
    context.fillStyle = pattern;
    context.fillRect(0, 0, WIDTH, HEIGHT);
  } finally {
    tile.close();
  }
  return canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
}

// The smallest PNG whose thumbnail is reduced while it is read: 8-bit RGB rows with every filter
// type, in stored deflate blocks (made at once; inflating them takes no time, the reduction as long
// as ever).
const PNG_WIDTH = 2000;
const PNG_HEIGHT = 1000;
const STORED_BLOCK = 65535;

function pngChunk(type: string, data: Uint8Array): Uint8Array<ArrayBuffer> {
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, data.length);
  chunk.set(Array.from(type, (c) => c.charCodeAt(0)), 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32(chunk, 4, 8 + data.length));
  return chunk;
}

function madeUpPng(): Blob {
  const stride = PNG_WIDTH * 3 + 1;
  const rows = new Uint8Array(stride * PNG_HEIGHT);
  for (let y = 0; y < PNG_HEIGHT; y++) {
    rows[y * stride] = y % 5;
    for (let i = 1; i < stride; i++) rows[y * stride + i] = (i * 7 + y) & 255;
  }
  const blocks = Math.ceil(rows.length / STORED_BLOCK);
  const zlib = new Uint8Array(2 + rows.length + blocks * 5 + 4);
  const view = new DataView(zlib.buffer);
  zlib.set([0x78, 0x01]);
  let at = 2;
  for (let from = 0; from < rows.length; from += STORED_BLOCK) {
    const length = Math.min(STORED_BLOCK, rows.length - from);
    zlib[at] = from + length === rows.length ? 1 : 0;
    view.setUint16(at + 1, length, true);
    view.setUint16(at + 3, ~length & 0xffff, true);
    zlib.set(rows.subarray(from, from + length), at + 5);
    at += 5 + length;
  }
  view.setUint32(at, adler32(rows));
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, PNG_WIDTH);
  new DataView(header.buffer).setUint32(4, PNG_HEIGHT);
  header.set([8, 2, 0, 0, 0], 8);
  return new Blob([PNG_SIGNATURE, pngChunk('IHDR', header), pngChunk('IDAT', zlib), pngChunk('IEND', new Uint8Array(0))]);
}

async function thumbnailOfBlob(file: Blob): Promise<void> {
  const url = URL.createObjectURL(file);
  try {
    await thumbnailOfUrl(url);
  } finally {
    URL.revokeObjectURL(url);
  }
}

// Makes both thumbnails and gives the made-up photograph (a baseline JPEG) for other warm-ups.
export async function warmUpThumbnails(): Promise<Blob | null> {
  const photograph = await madeUpPhotograph();
  if (photograph) await thumbnailOfBlob(photograph);
  await thumbnailOfBlob(madeUpPng());
  return photograph;
}
