// One horizontal stripe of an RGBA image as a piece of a PNG's zlib stream: every row with the
// Average filter, coded by deflateRows. Stripes are coded independently (on different threads) and
// joined in order: the first carries the zlib header, every stripe but the last ends on a byte
// boundary without ending the stream, and the last ends the stream. The stream's Adler-32
// follows all stripes (see pngFile).
import { ADLER_BASE, ADLER_WORDS, adler32, BYTE_SHIFTS } from './adler32';
import { BitWriter } from './bitWriter';
import { crc32 } from './crc32';
import { finishStream, writeRowBlock, writeSyncFlush } from './deflateRows';

// The PNG row filter used for every row: Average (see filterRows), which on photographs leaves
// smaller differences than Up or Sub, at little more cost.
export const FILTER_AVERAGE = 3;
const FILTER_BYTE = new Uint8Array([FILTER_AVERAGE]);
// Filtered bytes per deflate block: enough for the codes to pay off, few enough for the codes
// to follow the image and for the block to stay in the processor's cache.
const BLOCK_BYTES = 1 << 19;
// zlib header: deflate with a 32 KiB window, "fastest" level, no preset dictionary.
const ZLIB_HEADER = [0x78, 0x01];

const HIGH_BITS = 0x80808080 | 0;
const LOW_BITS = 0x7f7f7f7f;
const EVEN_BITS = 0xfefefefe | 0;

export interface StripePart {
  // The stripe's piece of the zlib stream.
  bytes: Uint8Array;
  // Adler-32 and length of the stripe's filtered bytes (what the zlib stream holds).
  adler: number;
  length: number;
  // CRC-32 of an IDAT chunk holding `bytes` (its type and data), worked out where the stripe
  // was coded.
  idatCrc: number;
}

const IDAT = new Uint8Array([0x49, 0x44, 0x41, 0x54]);

export interface StripePosition {
  first: boolean;
  last: boolean;
}

export type PixelBytes = Uint8Array | Uint8ClampedArray;

// The pixels as four-byte words (one per RGBA pixel), copied only when not aligned.
function wordsOf(pixels: PixelBytes, count: number): Int32Array {
  if (pixels.byteOffset % 4 === 0) return new Int32Array(pixels.buffer, pixels.byteOffset, count);
  const copy = new Uint8Array(count * 4);
  copy.set(pixels.subarray(0, count * 4));
  return new Int32Array(copy.buffer);
}

// The top image row has nothing above it: the filter takes zeros there.
const NOTHING_ABOVE = new Int32Array(0);

// Filters `count` rows from `firstRow` of `pixels` (rows of `wordsPerRow` RGBA words) into
// `out` with the Average filter: each byte minus the mean (rounded down) of the byte of the
// pixel to its left and the byte above it, zero where there is none; `above` is the row above
// row 0 (null at the top of the image). Four bytes (one pixel) at a time, without carries or
// borrows between them. Continues `adler`, the Adler-32 of the stream, over each row's
// filter-type byte and filtered bytes and gives it back.
export function filterRows(
  pixels: Int32Array,
  wordsPerRow: number,
  firstRow: number,
  count: number,
  above: Int32Array | null,
  out: Int32Array,
  adler = 1,
): number {
  const [s0, s1, s2, s3] = BYTE_SHIFTS;
  for (let r = 0; r < count; r++) {
    const row = (firstRow + r) * wordsPerRow;
    const o = r * wordsPerRow;
    adler = adler32(FILTER_BYTE, 0, 1, adler);
    const upper = row > 0 ? pixels : (above ?? NOTHING_ABOVE);
    const up = row > 0 ? row - wordsPerRow : 0;
    const hasUpper = upper.length > 0;
    let left = 0;
    let a = adler & 0xffff;
    let b = adler >>> 16;
    for (let x = 0; x < wordsPerRow; ) {
      const stop = Math.min(wordsPerRow, x + ADLER_WORDS);
      for (; x < stop; x++) {
        const p = pixels[row + x];
        const q = hasUpper ? upper[up + x] : 0;
        const mean = (left & q) + (((left ^ q) & EVEN_BITS) >>> 1);
        const word = ((p | HIGH_BITS) - (mean & LOW_BITS)) ^ ((p ^ ~mean) & HIGH_BITS);
        left = p;
        out[o + x] = word;
        const x0 = (word >>> s0) & 255;
        const x1 = (word >>> s1) & 255;
        const x2 = (word >>> s2) & 255;
        const x3 = (word >>> s3) & 255;
        b += 4 * a + 4 * x0 + 3 * x1 + 2 * x2 + x3;
        a += x0 + x1 + x2 + x3;
      }
      a %= ADLER_BASE;
      b %= ADLER_BASE;
    }
    adler = ((b << 16) | a) >>> 0;
  }
  return adler;
}

// Codes `rows` rows of `width` RGBA pixels (`pixels` starts with the stripe's first row);
// `above` is the image row just above the stripe, null for the image's top stripe.
export function encodeStripe(
  pixels: PixelBytes,
  width: number,
  rows: number,
  above: PixelBytes | null,
  position: StripePosition,
): StripePart {
  const wordsPerRow = width;
  const rowBytes = wordsPerRow * 4;
  const source = wordsOf(pixels, rows * wordsPerRow);
  const aboveWords = above ? wordsOf(above, wordsPerRow) : null;
  const rowsPerBlock = Math.max(1, Math.floor(BLOCK_BYTES / (rowBytes + 1)));
  const scratch = new Int32Array(Math.min(rows, rowsPerBlock) * wordsPerRow);
  const scratchBytes = new Uint8Array(scratch.buffer);
  const writer = new BitWriter(Math.max(1 << 16, Math.ceil(rows * (rowBytes + 1) * 0.5)));
  if (position.first) for (const byte of ZLIB_HEADER) writer.bits(byte, 8);
  let adler = 1;
  for (let row = 0; row < rows; row += rowsPerBlock) {
    const count = Math.min(rowsPerBlock, rows - row);
    adler = filterRows(source, wordsPerRow, row, count, aboveWords, scratch, adler);
    const block = { words: scratch, bytes: scratchBytes, wordsPerRow, count, filterType: FILTER_AVERAGE };
    writeRowBlock(writer, block, position.last && row + count >= rows);
  }
  if (rows === 0 && position.last) {
    writeRowBlock(writer, { words: scratch, bytes: scratchBytes, wordsPerRow, count: 0, filterType: FILTER_AVERAGE }, true);
  }
  if (position.last) finishStream(writer);
  else writeSyncFlush(writer);
  const bytes = writer.written();
  const idatCrc = crc32(bytes, 0, bytes.length, crc32(IDAT));
  return { bytes, adler, length: rows * (rowBytes + 1), idatCrc };
}
