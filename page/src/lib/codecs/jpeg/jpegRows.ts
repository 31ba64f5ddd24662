// The rows of a baseline JPEG, top to bottom, exactly as the web view shows the file: decoded
// by the WebAssembly module built from assembly/jpegDecode.ts, which reproduces libjpeg-turbo's
// default decoding bit for bit, and turned upright by the file's EXIF orientation. A reader of
// a picture stored upright holds the file and a few rows of samples, never the whole picture,
// so that a caller can pass rows on (to a PNG coder, say) as they come; one of a turned or
// mirrored picture decodes it whole into the module's memory and copies its upright rows out.
import jpegDecodeBytes from '../../../../assembly/jpegDecode.ts?wasm';
import { storedPixelSteps, swapsSides, type StoredPixelSteps } from '../../pixels/pixelOrientation';
import type { JpegFrame } from './jpegFrame';
import { readJpegFrame } from './jpegFrame';
import { readJpegHeader } from './jpegHeader';
import { readScanHeader, type JpegScan } from './jpegScanHeader';
import { UnsupportedJpeg, type HuffmanTable } from './jpegTables';

// The scan's data is broken or ends early: the web view decodes what it can of such a file,
// which this decoder does not imitate.
export class JpegDataError extends Error {
  constructor(message = 'The JPEG data is broken') {
    super(message);
    this.name = 'JpegDataError';
  }
}

export interface JpegRows {
  // As displayed: upright.
  readonly width: number;
  readonly height: number;
  // Decodes the next `count` rows as RGBA (alpha 255) into `target` from byte `at`, one row
  // every `stride` bytes. Throws JpegDataError when the data is broken or ends early: for a
  // picture stored upright on the call that reaches the broken rows, for any other on the
  // first call (which decodes the whole picture).
  readRows(count: number, target: Uint8Array | Uint8ClampedArray, at: number, stride: number): void;
  // Gives the decoder's memory back; the reader reads no more rows after.
  close(): void;
}

interface JpegDecodeExports {
  memory: WebAssembly.Memory;
  layOut(width: number, height: number, components: number, h: number, v: number, interval: number, length: number, whole: boolean): number;
  tableInput(): number;
  buildTable(slot: number, isDc: boolean): boolean;
  quantizerInput(): number;
  setComponent(component: number, dcSlot: number, acSlot: number): void;
  begin(dataStart: number): void;
  readRows(count: number): number;
  decodePicture(): boolean;
  readUprightRows(origin: number, stepX: number, stepY: number, uprightWidth: number, first: number, count: number): void;
  outputAddress(): number;
  outputStride(): number;
  outputRows(): number;
}

const CORRUPT = -1;

let compiled: WebAssembly.Module | null = null;
// An instance that no reader uses, kept for the next one: its memory stays as large as the
// largest file so far, which beats leaving that much to the garbage collector after every
// photo. Each reader has an instance to itself, since two may be under way at once. A memory
// cannot shrink: one that held a whole picture larger than a turned 24 MP photo (about
// 105 MB) is given up rather than kept idle.
let spare: JpegDecodeExports | null = null;
const SPARE_MEMORY_LIMIT = 160 * 2 ** 20;

function takeInstance(): JpegDecodeExports {
  const instance = spare ?? (new WebAssembly.Instance((compiled ??= new WebAssembly.Module(jpegDecodeBytes as BufferSource)), {}).exports as unknown as JpegDecodeExports);
  spare = null;
  return instance;
}

function giveBack(instance: JpegDecodeExports): void {
  if (instance.memory.buffer.byteLength <= SPARE_MEMORY_LIMIT) spare ??= instance;
}

// The luma's blocks per MCU that the decoder takes, as h x v, with chroma at one block.
const CHROMA_SUBSAMPLINGS = new Set(['1x1', '2x1', '2x2', '1x2']);

// Luma blocks across and down per MCU (1 x 1 for grey, whatever its frame says, since a scan
// of one component goes block by block), or null for a layout the decoder does not take.
function lumaBlocks(frame: JpegFrame): { h: number; v: number } | null {
  const [luma, ...chroma] = frame.components;
  if (chroma.length === 0) return { h: 1, v: 1 };
  if (chroma.some((c) => c.h !== 1 || c.v !== 1) || !CHROMA_SUBSAMPLINGS.has(`${luma.h}x${luma.v}`)) return null;
  return { h: luma.h, v: luma.v };
}

// The frame's one scan, when it codes every component in the frame's order (which tells luma
// from chroma) over the whole spectrum at once; else null.
function singleScan(bytes: Uint8Array, frame: JpegFrame): JpegScan | null {
  if (frame.progressive) return null;
  const data = frame.firstScan + 4;
  const end = frame.firstScan + 2 + ((bytes[frame.firstScan + 2] << 8) | bytes[frame.firstScan + 3]);
  const scan = readScanHeader(bytes, data, end, frame.components.map((c) => c.id));
  const complete = scan.components.length === frame.components.length && scan.components.every((c, i) => c.index === i);
  const wholeSpectrum = scan.spectralStart === 0 && scan.spectralEnd === 63 && scan.approximationHigh === 0 && scan.approximationLow === 0;
  return complete && wholeSpectrum ? scan : null;
}

function scanOf(bytes: Uint8Array, frame: JpegFrame): JpegScan | null {
  try {
    return singleScan(bytes, frame);
  } catch (error) {
    if (error instanceof UnsupportedJpeg || error instanceof RangeError) return null;
    throw error;
  }
}

// Builds the components' Huffman tables (shared ones once) and sets their quantizers; false for
// a missing table or one that libjpeg refuses.
function setTables(module: JpegDecodeExports, frame: JpegFrame, scan: JpegScan): boolean {
  const { tables } = frame;
  const slots = new Map<HuffmanTable, number>();
  const slotOf = (table: HuffmanTable | undefined, isDc: boolean): number => {
    if (!table) return -1;
    let slot = slots.get(table);
    if (slot !== undefined) return slot;
    slot = slots.size;
    const heap = new Uint8Array(module.memory.buffer);
    const input = module.tableInput();
    heap.set(table.counts, input);
    heap.set(table.symbols, input + 16);
    if (!module.buildTable(slot, isDc)) return -1;
    slots.set(table, slot);
    return slot;
  };
  return scan.components.every(({ index, dcSlot, acSlot }) => {
    const dc = slotOf(tables.dc[dcSlot], true);
    const ac = slotOf(tables.ac[acSlot], false);
    const quantizers = tables.quantizers[frame.components[index].quantTable];
    if (dc < 0 || ac < 0 || !quantizers) return false;
    new Uint16Array(module.memory.buffer, module.quantizerInput(), 64).set(quantizers);
    module.setComponent(index, dc, ac);
    return true;
  });
}

class JpegRowReader implements JpegRows {
  private module: JpegDecodeExports | null;
  private rowsRead = 0;
  // Rows made at the module's output that the caller has not had yet: `held` from `heldFirst`.
  private held = 0;
  private heldFirst = 0;
  private decoded = false;

  // `steps` maps upright pixels to those of the stored picture, or is null for one stored
  // upright.
  constructor(
    module: JpegDecodeExports,
    readonly width: number,
    readonly height: number,
    private readonly steps: StoredPixelSteps | null,
  ) {
    this.module = module;
  }

  readRows(count: number, target: Uint8Array | Uint8ClampedArray, at: number, stride: number): void {
    const module = this.module;
    if (!module) throw new Error('The JPEG reader is closed');
    const rowBytes = this.width * 4;
    if (!Number.isInteger(count) || count < 0 || this.rowsRead + count > this.height) throw new RangeError(`No rows ${this.rowsRead}..${this.rowsRead + count} in a picture of ${this.height}`);
    if (count > 0 && (at < 0 || stride < rowBytes || at + (count - 1) * stride + rowBytes > target.length)) throw new RangeError('The rows do not fit the target');
    const bytes = new Uint8Array(target.buffer, target.byteOffset, target.byteLength);
    const outputStride = module.outputStride();
    for (let left = count; left > 0; ) {
      if (this.held === 0) this.makeRows(module, left);
      const rows = Math.min(left, this.held);
      const heap = new Uint8Array(module.memory.buffer);
      for (let i = 0, from = module.outputAddress() + this.heldFirst * outputStride; i < rows; i++, at += stride, from += outputStride) bytes.set(heap.subarray(from, from + rowBytes), at);
      this.held -= rows;
      this.heldFirst += rows;
      this.rowsRead += rows;
      left -= rows;
    }
  }

  // Makes the rows after those read at the module's output: up to `wanted` of a picture
  // stored upright, a band of any other (decoded whole first).
  private makeRows(module: JpegDecodeExports, wanted: number): void {
    let rows: number;
    if (!this.steps) {
      rows = module.readRows(wanted);
      if (rows === CORRUPT) throw new JpegDataError();
    } else {
      if (!this.decoded && !module.decodePicture()) throw new JpegDataError();
      this.decoded = true;
      const { origin, stepX, stepY } = this.steps;
      rows = Math.min(module.outputRows(), this.height - this.rowsRead);
      module.readUprightRows(origin, stepX, stepY, this.width, this.rowsRead, rows);
    }
    this.held = rows;
    this.heldFirst = 0;
  }

  close(): void {
    if (this.module) giveBack(this.module);
    this.module = null;
  }
}

// A reader of the file's upright rows, or null when the file is not one this decoder shows
// exactly as the web view does (then the web view's own decoder should): anything but a
// baseline or extended sequential 8-bit Huffman-coded JPEG with one scan, grey or YCbCr with
// the chroma layouts above, without a colour profile other than sRGB; or a picture stored
// turned that is too large to hold whole in the decoder's memory. Broken data shows only when
// rows are read (see readRows).
export function openJpegRows(bytes: Uint8Array): JpegRows | null {
  const header = readJpegHeader(bytes);
  if (!header) return null;
  const frame = readJpegFrame(bytes);
  const blocks = frame && lumaBlocks(frame);
  const scan = frame && blocks && scanOf(bytes, frame);
  if (!frame || !blocks || !scan) return null;
  const { orientation } = header;
  const storedUpright = orientation === 1;
  const module = takeInstance();
  try {
    const fileAt = module.layOut(frame.width, frame.height, frame.components.length, blocks.h, blocks.v, frame.tables.restartInterval, bytes.length, !storedUpright);
    if (fileAt === 0 && !storedUpright) {
      giveBack(module);
      return null;
    }
    if (fileAt === 0) throw new RangeError('No memory for the JPEG decoder');
    new Uint8Array(module.memory.buffer).set(bytes, fileAt);
    if (!setTables(module, frame, scan)) {
      giveBack(module);
      return null;
    }
    module.begin(scan.dataStart);
  } catch (error) {
    giveBack(module);
    throw error;
  }
  if (storedUpright) return new JpegRowReader(module, frame.width, frame.height, null);
  const [width, height] = swapsSides(orientation) ? [frame.height, frame.width] : [frame.width, frame.height];
  return new JpegRowReader(module, width, height, storedPixelSteps(orientation, frame.width, frame.height));
}
