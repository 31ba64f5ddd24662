// A PNG file (8-bit RGBA, not interlaced) around the pieces of its zlib stream.
import { adler32Combine } from './adler32';
import { crc32 } from './crc32';
import { encodeStripe, type PixelBytes, type StripePart } from './pngStripe';

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const BIT_DEPTH = 8;
const COLOR_TYPE_RGBA = 6;
// The longest chunk data that PNG allows.
const MAX_CHUNK = 0x7fffffff;

function chunkType(name: string): Uint8Array {
  return Uint8Array.from(name, (c) => c.charCodeAt(0));
}
const IHDR = chunkType('IHDR');
const IDAT = chunkType('IDAT');
const IEND = chunkType('IEND');

class ChunkWriter {
  readonly bytes: Uint8Array;
  private readonly view: DataView;
  private at = 0;

  constructor(size: number) {
    this.bytes = new Uint8Array(size);
    this.view = new DataView(this.bytes.buffer);
  }

  raw(data: ArrayLike<number>): void {
    this.bytes.set(data, this.at);
    this.at += data.length;
  }

  // Writes a chunk; `crc` is its CRC when already known.
  chunk(type: Uint8Array, data: Uint8Array, crc?: number): void {
    this.view.setUint32(this.at, data.length);
    this.at += 4;
    const start = this.at;
    this.raw(type);
    this.raw(data);
    this.view.setUint32(this.at, crc ?? crc32(this.bytes, start, this.at));
    this.at += 4;
  }
}

function header(width: number, height: number): Uint8Array {
  const data = new Uint8Array(13);
  const view = new DataView(data.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  data.set([BIT_DEPTH, COLOR_TYPE_RGBA, 0, 0, 0], 8);
  return data;
}

interface Slice {
  data: Uint8Array;
  crc?: number;
}

// The parts' zlib pieces as IDAT chunk data: one chunk per part, or chunk-sized slices of a
// part too long for one chunk.
function idatSlices(parts: readonly StripePart[]): Slice[] {
  const slices: Slice[] = [];
  for (const { bytes, idatCrc } of parts) {
    if (bytes.length <= MAX_CHUNK) {
      slices.push({ data: bytes, crc: idatCrc });
      continue;
    }
    for (let offset = 0; offset < bytes.length; offset += MAX_CHUNK) {
      slices.push({ data: bytes.subarray(offset, Math.min(bytes.length, offset + MAX_CHUNK)) });
    }
  }
  return slices;
}

// The whole file: signature, IHDR, one IDAT per stripe, an IDAT with the stream's Adler-32,
// IEND. `parts` are the stripes from top to bottom, the first with the zlib header.
export function pngFile(width: number, height: number, parts: readonly StripePart[]): Uint8Array {
  let adler = 1;
  for (const part of parts) adler = adler32Combine(adler, part.adler, part.length);
  const trailer = new Uint8Array(4);
  new DataView(trailer.buffer).setUint32(0, adler);
  const slices = [...idatSlices(parts), { data: trailer }];
  const size = SIGNATURE.length + (12 + 13) + slices.reduce((sum, slice) => sum + 12 + slice.data.length, 0) + 12;
  const writer = new ChunkWriter(size);
  writer.raw(SIGNATURE);
  writer.chunk(IHDR, header(width, height));
  for (const slice of slices) writer.chunk(IDAT, slice.data, slice.crc);
  writer.chunk(IEND, new Uint8Array(0));
  return writer.bytes;
}

// A PNG of RGBA pixels (un-premultiplied, rows top to bottom) coded on this thread.
export function encodePng(pixels: PixelBytes, width: number, height: number): Uint8Array {
  return pngFile(width, height, [encodeStripe(pixels, width, height, null, { first: true, last: true })]);
}
