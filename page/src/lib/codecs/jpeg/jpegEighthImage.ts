// A JPEG picture at an eighth of its size, one pixel per 8 x 8 block: the block averages turned
// into RGBA. Only for the files that readJpegFrame takes; anything else gives null. The reader
// decodes while the file's bytes arrive, so that reading and decoding overlap.
import type { RgbaImage } from '../../pixels/rgbaImage';
import { BlockAverageDecoder, type BlockPlane } from './jpegBlockAverages';
import { readJpegFrame, type JpegFrame } from './jpegFrame';
import { readJpegHeader, type JpegHeader } from './jpegHeader';

// Per output row or column: the index of the plane's block under it, its blocks repeated
// where the component is subsampled.
function blockIndices(size: number, factor: number, maxFactor: number): Int32Array {
  return Int32Array.from({ length: size }, (_, i) => Math.floor((i * factor) / maxFactor));
}

// The plane's values at the output's size, one per output pixel.
function planeAtOutputSize(plane: BlockPlane, frame: JpegFrame, width: number, height: number): Uint8ClampedArray {
  if (plane.h === frame.hMax && plane.v === frame.vMax && plane.width === width) return plane.values;
  const columns = blockIndices(width, plane.h, frame.hMax);
  const rows = blockIndices(height, plane.v, frame.vMax);
  const out = new Uint8ClampedArray(width * height);
  for (let y = 0, at = 0; y < height; y++) {
    const row = rows[y] * plane.width;
    for (let x = 0; x < width; x++, at++) out[at] = plane.values[row + columns[x]];
  }
  return out;
}

// JFIF's YCbCr to RGB in libjpeg's fixed point (the web view decodes JPEGs with libjpeg-turbo),
// as per-sample tables.
const SCALE_BITS = 16;
const fixedPoint = (value: number) => Math.round(value * (1 << SCALE_BITS));
const HALF = 1 << (SCALE_BITS - 1);
const chromaTable = (f: (x: number) => number) => Int32Array.from({ length: 256 }, (_, i) => f(i - 128));
const RED_FROM_CR = chromaTable((x) => (fixedPoint(1.402) * x + HALF) >> SCALE_BITS);
const BLUE_FROM_CB = chromaTable((x) => (fixedPoint(1.772) * x + HALF) >> SCALE_BITS);
const GREEN_FROM_CR = chromaTable((x) => -fixedPoint(0.71414) * x);
const GREEN_FROM_CB = chromaTable((x) => -fixedPoint(0.34414) * x + HALF);

function toRgba(frame: JpegFrame, planes: BlockPlane[]): RgbaImage {
  const width = Math.ceil(frame.width / 8);
  const height = Math.ceil(frame.height / 8);
  const rgba = new Uint8ClampedArray(width * height * 4);
  const [luma, blue, red] = planes.map((plane) => planeAtOutputSize(plane, frame, width, height));
  for (let i = 0, at = 0; i < width * height; i++, at += 4) {
    const l = luma[i];
    if (blue && red) {
      const cb = blue[i];
      const cr = red[i];
      // The clamped array clamps.
      rgba[at] = l + RED_FROM_CR[cr];
      rgba[at + 1] = l + ((GREEN_FROM_CB[cb] + GREEN_FROM_CR[cr]) >> SCALE_BITS);
      rgba[at + 2] = l + BLUE_FROM_CB[cb];
    } else {
      rgba[at] = rgba[at + 1] = rgba[at + 2] = l;
    }
    rgba[at + 3] = 255;
  }
  return { width, height, rgba };
}

// How far into a file its frame and scan headers are looked for; a file that has none by then
// (a huge EXIF block, or no JPEG) is left to the full decoder.
const HEADERS_WITHIN = 1 << 20;

// Keeps the bytes of a file as they arrive and, once its headers are in and `wanted` says so,
// decodes its block averages along.
export class JpegEighthReader {
  private buffer: Uint8Array<ArrayBuffer>;
  private length = 0;
  private decoder: BlockAverageDecoder | null = null;
  private frame: JpegFrame | null = null;
  // Whether block decoding has begun or been ruled out.
  private settled = false;
  // The JPEG header, once read.
  header: JpegHeader | null = null;

  // `expectedLength`, when known, sizes the buffer at once.
  constructor(
    private readonly wanted: (header: JpegHeader) => boolean,
    expectedLength = 0,
  ) {
    this.buffer = new Uint8Array(Math.max(1 << 16, expectedLength));
  }

  add(piece: Uint8Array): void {
    this.keep(piece);
    this.decoding(() => {
      if (this.decoder) this.decoder.add(piece);
      else if (!this.settled) this.begin();
    });
  }

  // The whole file so far.
  bytes(): Uint8Array<ArrayBuffer> {
    return this.buffer.subarray(0, this.length);
  }

  // The picture at an eighth once all bytes are in, or null (not wanted, not a JPEG that its
  // block averages can stand for, or broken).
  finish(): RgbaImage | null {
    let planes: BlockPlane[] | null | undefined;
    this.decoding(() => {
      if (!this.settled) this.begin(true);
      planes = this.decoder?.finish();
    });
    return this.frame && planes ? toRgba(this.frame, planes) : null;
  }

  // Runs a step of block decoding; when it fails in a way the data does not explain (no memory
  // for the WebAssembly module, say), block decoding stops and the full decoder takes over.
  private decoding(step: () => void): void {
    try {
      step();
    } catch (error) {
      console.warn('Block averages failed; the image will be decoded whole:', error);
      this.decoder = null;
      this.frame = null;
      this.settled = true;
    }
  }

  private keep(piece: Uint8Array): void {
    if (this.length + piece.length > this.buffer.length) {
      const larger = new Uint8Array(Math.max(this.length + piece.length, this.buffer.length * 2));
      larger.set(this.bytes());
      this.buffer = larger;
    }
    this.buffer.set(piece, this.length);
    this.length += piece.length;
  }

  private begin(complete = false): void {
    const bytes = this.bytes();
    const giveUp = complete || this.length >= HEADERS_WITHIN || (bytes.length >= 2 && (bytes[0] !== 0xff || bytes[1] !== 0xd8));
    this.header = readJpegHeader(bytes);
    if (this.header && !this.wanted(this.header)) {
      this.settled = true;
      return;
    }
    const frame = this.header && readJpegFrame(bytes);
    if (!frame) {
      this.settled = giveUp;
      return;
    }
    this.settled = true;
    this.decoder = new BlockAverageDecoder(frame);
    this.frame = frame;
    this.decoder.add(bytes);
  }
}

export function jpegEighthImage(bytes: Uint8Array): RgbaImage | null {
  const reader = new JpegEighthReader(() => true, bytes.length);
  reader.add(bytes);
  return reader.finish();
}
