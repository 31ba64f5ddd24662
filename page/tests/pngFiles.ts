// PNG files for the reader's tests, written by a small encoder that takes any colour type and bit
// depth, the filter type of every row and any chunks besides the image's.
import { deflateSync } from 'node:zlib';
import { crc32 } from '../src/lib/codecs/png/crc32';

// Samples per pixel of each colour type.
export const CHANNELS: Record<number, number> = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

export interface PngPicture {
  width: number;
  height: number;
  colourType: number;
  depth: number;
  // The samples of a pixel, at the image's depth (a palette index for colour type 3).
  samples(x: number, y: number): number[];
  // The filter type of a row (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth; anything else is written as is).
  filter(y: number): number;
  // Chunks before the image data (PLTE, tRNS, colour chunks, ...), in order.
  chunks?: Array<[string, Uint8Array]>;
}

export function chunk(type: string, data: Uint8Array): Uint8Array {
  const typeBytes = Uint8Array.from(type, (c) => c.charCodeAt(0));
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(typeBytes, 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(data, 0, data.length, crc32(typeBytes)));
  return out;
}

const concat = (parts: Uint8Array[]): Uint8Array<ArrayBuffer> => Uint8Array.from(parts.flatMap((part) => [...part]));

// One row's bytes: samples packed most significant bits first, 16-bit ones big-endian.
function packRow(picture: PngPicture, y: number): Uint8Array {
  const bits = CHANNELS[picture.colourType] * picture.depth;
  const row = new Uint8Array(Math.ceil((picture.width * bits) / 8));
  let bit = 0;
  for (let x = 0; x < picture.width; x++) {
    for (const sample of picture.samples(x, y)) {
      if (picture.depth === 16) {
        row[bit >> 3] = sample >> 8;
        row[(bit >> 3) + 1] = sample & 255;
      } else {
        row[bit >> 3] |= sample << (8 - picture.depth - (bit & 7));
      }
      bit += picture.depth;
    }
  }
  return row;
}

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function filterRow(type: number, row: Uint8Array, above: Uint8Array, distance: number): Uint8Array {
  const out = new Uint8Array(row.length + 1);
  out[0] = type;
  for (let i = 0; i < row.length; i++) {
    const a = i >= distance ? row[i - distance] : 0;
    const b = above[i];
    const c = i >= distance ? above[i - distance] : 0;
    const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][type] ?? 0;
    out[i + 1] = row[i] - predicted;
  }
  return out;
}

// The image data as PNG rows, filtered and not yet compressed.
export function filteredRows(picture: PngPicture): Uint8Array {
  const distance = Math.max(1, (CHANNELS[picture.colourType] * picture.depth) >> 3);
  let above: Uint8Array = new Uint8Array(Math.ceil((picture.width * CHANNELS[picture.colourType] * picture.depth) / 8));
  const rows: Uint8Array[] = [];
  for (let y = 0; y < picture.height; y++) {
    const row = packRow(picture, y);
    rows.push(filterRow(picture.filter(y), row, above, distance));
    above = row;
  }
  return concat(rows);
}

export function ihdr(width: number, height: number, depth: number, colourType: number, interlace = 0): Uint8Array {
  const data = new Uint8Array(13);
  const view = new DataView(data.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  data.set([depth, colourType, 0, 0, interlace], 8);
  return data;
}

export const PNG_SIGNATURE = Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a);

// The file, its zlib stream split over IDAT chunks of `idatSize` bytes.
export function encodePng(picture: PngPicture, idatSize = 1000): Uint8Array<ArrayBuffer> {
  const zlib = new Uint8Array(deflateSync(filteredRows(picture)));
  const idats: Uint8Array[] = [];
  for (let at = 0; at < zlib.length; at += idatSize) idats.push(chunk('IDAT', zlib.subarray(at, at + idatSize)));
  return concat([
    PNG_SIGNATURE,
    chunk('IHDR', ihdr(picture.width, picture.height, picture.depth, picture.colourType)),
    ...(picture.chunks ?? []).map(([type, data]) => chunk(type, data)),
    ...idats,
    chunk('IEND', new Uint8Array(0)),
  ]);
}

// Where each chunk of a file starts, by type (the first of each).
export function chunkOffsets(png: Uint8Array): Map<string, number> {
  const offsets = new Map<string, number>();
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  for (let at = 8; at + 8 <= png.length; at += 12 + view.getUint32(at)) {
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    if (!offsets.has(type)) offsets.set(type, at);
  }
  return offsets;
}
