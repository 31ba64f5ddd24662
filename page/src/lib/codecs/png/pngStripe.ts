// Horizontal stripes of an RGBA image as pieces of a PNG's zlib stream, coded by the WebAssembly
// module built from assembly/pngStripe.ts (Average filter, pixel matches, deflate blocks with
// codes fitted to each). Each piece is coded with no history of the rows before it and ends on
// a byte boundary without ending the stream, so pieces coded on different threads follow one
// another in any grouping; pngFile puts the zlib header before them and ends the stream after.
import pngStripeBytes from '../../../../assembly/pngStripe.ts?wasm';

export interface PngPiece {
  // The piece of the zlib stream.
  bytes: Uint8Array;
  // Adler-32 and length of the piece's filtered bytes (what the zlib stream holds).
  adler: number;
  length: number;
  // CRC-32 of an IDAT chunk holding `bytes` (its type and data), worked out where it was coded.
  idatCrc: number;
}

export type PixelBytes = Uint8Array | Uint8ClampedArray;

// Pixel bytes per piece at most (whole rows, at least one): the coder's memory holds a piece's
// pixels about three times over and keeps that size, so pieces stay small; each piece starts
// without history, which costs a few tenths of a percent at this size.
export const PIECE_BYTES = 4 << 20;

interface StripeCoder {
  memory: WebAssembly.Memory;
  layOut(width: number, rows: number): number;
  encode(width: number, rows: number): number;
  pieceAddress(): number;
  pieceAdler32(): number;
  pieceCrc32(): number;
}

let compiled: WebAssembly.Module | null = null;
let coder: StripeCoder | null = null;

// This thread's coder (coding is synchronous, so one instance serves every call).
function stripeCoder(): StripeCoder {
  compiled ??= new WebAssembly.Module(pngStripeBytes as BufferSource);
  coder ??= new WebAssembly.Instance(compiled, {}).exports as unknown as StripeCoder;
  return coder;
}

// Rows of `width` pixels per piece.
export function pieceRows(width: number): number {
  return Math.max(1, Math.floor(PIECE_BYTES / (Math.max(1, width) * 4)));
}

// Codes `rows` rows of `width` pixels (`pixels` starts with the first) as one piece; `above` is
// the image row just above them, null at the top of the image.
export function encodePiece(pixels: PixelBytes, width: number, rows: number, above: PixelBytes | null): PngPiece {
  const stride = width * 4;
  if (pixels.length < rows * stride || (above && above.length < stride)) throw new RangeError('Too few pixels for the stripe');
  const coder = stripeCoder();
  const aboveAt = coder.layOut(width, rows);
  const heap = new Uint8Array(coder.memory.buffer);
  if (above) heap.set(above.subarray(0, stride), aboveAt);
  else heap.fill(0, aboveAt, aboveAt + stride);
  heap.set(pixels.subarray(0, rows * stride), aboveAt + stride);
  const length = coder.encode(width, rows);
  const at = coder.pieceAddress();
  return {
    bytes: new Uint8Array(coder.memory.buffer).slice(at, at + length),
    adler: coder.pieceAdler32() >>> 0,
    length: rows * (stride + 1),
    idatCrc: coder.pieceCrc32() >>> 0,
  };
}

// Codes a stripe of `rows` rows whose `pixels` start with the row above it when `withAbove`
// (every stripe but the image's first).
export function encodeStripeAfterRow(pixels: PixelBytes, width: number, rows: number, withAbove: boolean): PngPiece[] {
  const stride = width * 4;
  return encodeStripe(withAbove ? pixels.subarray(stride) : pixels, width, rows, withAbove ? pixels.subarray(0, stride) : null);
}

// Codes a stripe of `rows` rows in pieces of at most pieceRows(width) rows.
export function encodeStripe(pixels: PixelBytes, width: number, rows: number, above: PixelBytes | null): PngPiece[] {
  const stride = width * 4;
  const step = pieceRows(width);
  const pieces: PngPiece[] = [];
  for (let top = 0; top < rows; top += step) {
    const count = Math.min(step, rows - top);
    const rowAbove = top === 0 ? above : pixels.subarray((top - 1) * stride, top * stride);
    pieces.push(encodePiece(pixels.subarray(top * stride, (top + count) * stride), width, count, rowAbove));
  }
  return pieces;
}
