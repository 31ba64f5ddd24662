// A horizontal stripe of an RGBA image as a piece of a PNG's zlib stream, compiled to
// WebAssembly: every row with the Average filter (png/averageFilter), symbols by pixel matches
// (png/pixelMatches), deflate blocks with codes fitted to each (png/deflateBlock), the
// Adler-32 of the filtered bytes and the CRC-32 of the IDAT chunk that holds the piece. Pieces
// are coded with no history of their own stripe's predecessors and end on a byte boundary
// without ending the stream, so that stripes coded on different threads follow one another.
//
// The caller calls `layOut` for the stripe's size, writes the row above the stripe (zeros for
// the image's top row) and the stripe's rows at the address it gives, calls `encode` and reads
// the piece at `pieceAddress`.
import { adler32 } from './png/adler32';
import { crc32 } from './png/crc32';
import { filterRows } from './png/averageFilter';
import * as bits from './png/bitWriter';
import { syncFlush, writeBlock } from './png/deflateBlock';
import { WINDOW } from './png/lengthDistance';
import { forgetPlaces, rowTokens, startBlock } from './png/pixelMatches';

// Pixels per deflate block at least (whole rows): enough for the codes to pay off, few enough
// for them to follow the image.
const BLOCK_PIXELS = 32768;
// Room after a buffer for the 16-byte loads and the 8-byte stores that run past its end.
const SLACK: usize = 64;
const IDAT = memory.data<u8>([0x49, 0x44, 0x41, 0x54]);

let streamAt: usize = 0;
let tokensAt: usize = 0;
let pieceAt: usize = 0;
let pixelsAt: usize = 0;
let pieceLength: i32 = 0;
let pieceAdler: u32 = 1;
let pieceCrc: u32 = 0;

// @ts-ignore: decorator
@inline
function align(address: usize): usize {
  return (address + 15) & ~15;
}

// Lays out memory for a stripe of `rows` rows of `width` pixels; gives the address of the row
// above the stripe, which the stripe's rows follow.
export function layOut(width: i32, rows: i32): usize {
  const stride = <usize>width << 2;
  const streamBytes = <usize>rows * (stride + 1);
  // Every address in use lies more than a window above 0 (see pixelMatches).
  const above = align(max(__heap_base, WINDOW + 1));
  pixelsAt = above + stride;
  streamAt = align(pixelsAt + <usize>rows * stride + SLACK);
  const rowsPerBlock = <usize>(BLOCK_PIXELS / max(width, 1) + 1);
  tokensAt = align(streamAt + streamBytes + SLACK);
  pieceAt = align(tokensAt + 4 * rowsPerBlock * (2 * <usize>width + 1) + SLACK);
  const pieceBytes = streamBytes + 5 * (streamBytes / 65535 + <usize>rows + 3) + SLACK;
  const end = pieceAt + pieceBytes;
  const have = <usize>memory.size() << 16;
  if (end > have) memory.grow(<i32>((end - have + 0xffff) >> 16));
  return above;
}

// Codes the stripe that layOut was called for; gives the length of the piece.
export function encode(width: i32, rows: i32): i32 {
  const stride = width << 2;
  const rowBytes = <usize>stride + 1;
  filterRows(pixelsAt, stride, rows, streamAt);
  pieceAdler = adler32(streamAt, <i32>(<usize>rows * rowBytes), 1);
  forgetPlaces();
  bits.startAt(pieceAt);
  let blockRow = 0;
  let tokensEnd = tokensAt;
  startBlock();
  for (let r = 0; r < rows; r++) {
    tokensEnd = rowTokens(streamAt + <usize>r * rowBytes, stride, tokensEnd);
    if ((r + 1 - blockRow) * width >= BLOCK_PIXELS || r == rows - 1) {
      writeBlock(tokensAt, tokensEnd, streamAt + <usize>blockRow * rowBytes, streamAt + <usize>(r + 1) * rowBytes);
      blockRow = r + 1;
      tokensEnd = tokensAt;
      startBlock();
    }
  }
  syncFlush();
  pieceLength = <i32>(bits.at - pieceAt);
  pieceCrc = crc32(pieceAt, pieceLength, crc32(IDAT, 4, 0));
  return pieceLength;
}

export function pieceAddress(): usize {
  return pieceAt;
}

// Adler-32 of the stripe's filtered bytes (each row's filter-type byte and its filtered bytes).
export function pieceAdler32(): u32 {
  return pieceAdler;
}

// CRC-32 of an IDAT chunk holding the piece (its type and data).
export function pieceCrc32(): u32 {
  return pieceCrc;
}
