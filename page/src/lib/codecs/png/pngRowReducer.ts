// A PNG's inflated image data, in pieces as they come, un-filtered row by row and reduced by
// area to a smaller size by the WebAssembly module built from assembly/pngReduction.ts. Only the
// rows under way and one row of sums are kept, never the whole image.
import pngReductionBytes from '../../../../assembly/pngReduction.ts?wasm';
import type { RgbaImage } from '../../pixels/rgbaImage';
import { filterDistance, rowBytes, type PngHeader } from './pngHeader';
import type { PngPixelFormat } from './pngTransparency';

export interface ReducedSize {
  width: number;
  height: number;
}

interface PngReduction {
  memory: WebAssembly.Memory;
  begin(
    width: number, height: number, colourType: number, depth: number, rowBytes: number, filterDistance: number, hasAlpha: boolean,
    transparent0: number, transparent1: number, transparent2: number,
    reducedWidth: number, reducedHeight: number,
    plan: number, palette: number, rows: number, rowStride: number, pixels: number, sums: number, output: number,
  ): void;
  consume(data: number, length: number): number;
}

const BROKEN = -1;

let compiled: WebAssembly.Module | null = null;
// An instance that no reducer uses, kept for the next one with its memory (a few hundred
// kilobytes for a 24 MP photo). Each reducer has an instance to itself.
let spare: PngReduction | null = null;

function takeInstance(): PngReduction {
  const instance = spare ?? (new WebAssembly.Instance((compiled ??= new WebAssembly.Module(pngReductionBytes as BufferSource)), {}).exports as unknown as PngReduction);
  spare = null;
  return instance;
}

function reserve(memory: WebAssembly.Memory, bytes: number): void {
  const page = 65536;
  if (memory.buffer.byteLength < bytes) memory.grow(Math.ceil((bytes - memory.buffer.byteLength) / page));
}

// Per output column: its first input pixel, their count and the weights of the first and the
// last, in units of 1 / outWidth of an input pixel (a whole pixel weighs outWidth).
export function columnPlan(inWidth: number, outWidth: number): Int32Array {
  const plan = new Int32Array(outWidth * 4);
  for (let x = 0; x < outWidth; x++) {
    const from = x * inWidth;
    const to = from + inWidth;
    const first = Math.floor(from / outWidth);
    const last = Math.ceil(to / outWidth) - 1;
    plan.set([first, last - first + 1, Math.min((first + 1) * outWidth, to) - from, to - last * outWidth], x * 4);
  }
  return plan;
}

const align = (at: number) => Math.ceil(at / 16) * 16;

// Widths up to this keep every sum of a row within 32 bits, even premultiplied.
export const MAX_IMAGE_WIDTH = 65535;

export class PngRowReducer {
  private readonly module = takeInstance();
  private readonly input: number;
  private readonly output: number;
  private rows = 0;
  private broken = false;
  private finished = false;

  // Throws a RangeError for a size it does not reduce (wider than MAX_IMAGE_WIDTH, or
  // enlarging) and when the module gets no memory.
  constructor(
    private readonly header: PngHeader,
    format: PngPixelFormat,
    private readonly size: ReducedSize,
  ) {
    const { width, height } = header;
    if (width > MAX_IMAGE_WIDTH || size.width < 1 || size.height < 1 || size.width > width || size.height > height) {
      this.release();
      throw new RangeError('PngRowReducer only shrinks');
    }
    const bytesPerRow = rowBytes(header);
    const rowStride = align(16 + bytesPerRow + 32);
    const plan = 64;
    const palette = align(plan + size.width * 16);
    const rows = palette + 1024;
    const pixels = rows + 2 * rowStride;
    const sums = align(pixels + width * 4 + 16);
    this.output = sums + size.width * 64;
    this.input = align(this.output + size.width * size.height * 4);
    const module = this.module;
    try {
      reserve(module.memory, this.input);
      const heap = new Uint8Array(module.memory.buffer);
      heap.fill(0, rows, this.output);
      new Int32Array(module.memory.buffer, plan, size.width * 4).set(columnPlan(width, size.width));
      if (format.palette) heap.set(format.palette, palette);
    } catch (error) {
      this.release();
      throw error;
    }
    const [t0, t1, t2] = format.transparent ?? [-1, -1, -1];
    module.begin(
      width, height, header.colourType, header.depth, bytesPerRow, filterDistance(header), format.hasAlpha,
      t0, t1 ?? -1, t2 ?? -1, size.width, size.height,
      plan, palette, rows, rowStride, pixels, sums, this.output,
    );
  }

  // Takes the next piece of the inflated data; false once the data is broken.
  add(piece: Uint8Array): boolean {
    if (this.broken || this.finished) return !this.broken;
    reserve(this.module.memory, this.input + piece.length);
    new Uint8Array(this.module.memory.buffer).set(piece, this.input);
    const rows = this.module.consume(this.input, piece.length);
    this.broken = rows === BROKEN;
    if (!this.broken) this.rows = rows;
    return !this.broken;
  }

  // The reduced image once every row has come; null when rows are missing or broken.
  finish(): RgbaImage | null {
    if (this.finished) return null;
    this.finished = true;
    try {
      if (this.broken || this.rows < this.header.height) return null;
      const { width, height } = this.size;
      const rgba = new Uint8ClampedArray(width * height * 4);
      rgba.set(new Uint8Array(this.module.memory.buffer, this.output, rgba.length));
      return { width, height, rgba };
    } finally {
      this.release();
    }
  }

  // Gives the module back without a result (a reading that stopped half-way).
  abandon(): void {
    if (this.finished) return;
    this.finished = true;
    this.release();
  }

  private release(): void {
    spare ??= this.module;
  }
}
