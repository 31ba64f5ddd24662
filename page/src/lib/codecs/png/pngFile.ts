// A PNG file (8-bit RGBA, not interlaced) around the pieces of its zlib stream.
import { adler32Combine } from './adler32';
import { crc32 } from './crc32';
import { encodeStripe, type PixelBytes, type PngPiece } from './pngStripe';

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
// zlib header: deflate with a 32 KiB window, "fastest" level, no preset dictionary.
const ZLIB_HEADER = Uint8Array.of(0x78, 0x01);
// The stream's end: a final block with fixed codes that holds only the end-of-block code.
const FINAL_EMPTY_BLOCK = [0x03, 0x00];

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

// The IDAT chunks of a piece: one, or chunk-sized slices of a piece too long for one chunk.
function writePiece(writer: ChunkWriter, { bytes, idatCrc }: PngPiece): void {
  if (bytes.length <= MAX_CHUNK) {
    writer.chunk(IDAT, bytes, idatCrc);
    return;
  }
  for (let offset = 0; offset < bytes.length; offset += MAX_CHUNK) {
    writer.chunk(IDAT, bytes.subarray(offset, Math.min(bytes.length, offset + MAX_CHUNK)));
  }
}

function chunksOf(bytes: number): number {
  return Math.max(1, Math.ceil(bytes / MAX_CHUNK));
}

// The whole file: signature, IHDR, an IDAT with the zlib header, the IDATs of the pieces, an
// IDAT that ends the stream with its Adler-32, IEND. `pieces` are in image order from the top;
// `copied` is called with each piece once it is in the file (to give its memory back: the file's
// pages are only taken as they are written, so the pieces and the file together stay about the
// size of one of them).
export function pngFile(width: number, height: number, pieces: readonly PngPiece[], copied?: (piece: PngPiece) => void): Uint8Array {
  let adler = 1;
  for (const piece of pieces) adler = adler32Combine(adler, piece.adler, piece.length);
  const trailer = new Uint8Array(6);
  trailer.set(FINAL_EMPTY_BLOCK);
  new DataView(trailer.buffer).setUint32(2, adler);
  const pieceBytes = pieces.reduce((sum, piece) => sum + 12 * chunksOf(piece.bytes.length) + piece.bytes.length, 0);
  const size = SIGNATURE.length + (12 + 13) + (12 + ZLIB_HEADER.length) + pieceBytes + (12 + trailer.length) + 12;
  const writer = new ChunkWriter(size);
  writer.raw(SIGNATURE);
  writer.chunk(IHDR, header(width, height));
  writer.chunk(IDAT, ZLIB_HEADER);
  for (const piece of pieces) {
    writePiece(writer, piece);
    copied?.(piece);
  }
  writer.chunk(IDAT, trailer);
  writer.chunk(IEND, new Uint8Array(0));
  return writer.bytes;
}

// A PNG of RGBA pixels (un-premultiplied, rows top to bottom) coded on this thread.
export function encodePng(pixels: PixelBytes, width: number, height: number): Uint8Array {
  return pngFile(width, height, encodeStripe(pixels, width, height, null));
}
