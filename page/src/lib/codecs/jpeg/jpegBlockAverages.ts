// The average of every 8 x 8 block of a baseline JPEG, per component: the DC coefficients of
// its scan, decoded by the WebAssembly module built from assembly/jpegScan.ts. The AC
// coefficients are only stepped over and no inverse transform runs, which makes this several
// times faster than a full decode.
import jpegScanBytes from '../../../../assembly/jpegScan.ts?wasm';
import type { JpegComponent, JpegFrame } from './jpegFrame';
import { acStepTable, buildHuffmanDecoder } from './jpegHuffman';

export interface BlockPlane {
  // Blocks across and down, padding blocks included.
  width: number;
  height: number;
  // Sampling factors of the component.
  h: number;
  v: number;
  // The block averages as sample values, 0..255.
  values: Uint8ClampedArray;
}

interface JpegScanExports {
  memory: WebAssembly.Memory;
  beginScan(start: number): void;
  continueScan(data: number, length: number, final: boolean, components: number, layout: number, blocksPerMcu: number, mcusAcross: number, mcusDown: number, interval: number): number;
  [offset: string]: unknown;
}

const SCAN_DONE = 0;
const SCAN_NEEDS_MORE = 1;

let compiled: WebAssembly.Module | null = null;
// An instance that no decoder uses, kept for the next one: its memory stays as large as the
// largest file so far (about 17 MB for a 24 MP photo), which beats leaving that much to the
// garbage collector after every thumbnail. Each decoder has an instance to itself, since two
// may be under way at once (a warm-up and a request).
let spare: JpegScanExports | null = null;

function takeInstance(): JpegScanExports {
  const instance = spare ?? (new WebAssembly.Instance((compiled ??= new WebAssembly.Module(jpegScanBytes as BufferSource)), {}).exports as unknown as JpegScanExports);
  spare = null;
  return instance;
}

function giveBack(instance: JpegScanExports): void {
  spare ??= instance;
}

const offset = (module: JpegScanExports, name: string) => (module[name] as WebAssembly.Global).value as number;

// Where the scan's blocks go: MCUs and, per component, its blocks in one MCU and its plane.
interface ScanGeometry {
  mcusAcross: number;
  mcusDown: number;
  planes: Array<{ h: number; v: number; stride: number; rows: number }>;
}

function scanGeometry(frame: JpegFrame): ScanGeometry {
  const { width, height, hMax, vMax, components } = frame;
  if (components.length > 1) {
    const mcusAcross = Math.ceil(width / (8 * hMax));
    const mcusDown = Math.ceil(height / (8 * vMax));
    return { mcusAcross, mcusDown, planes: components.map(({ h, v }) => ({ h, v, stride: mcusAcross * h, rows: mcusDown * v })) };
  }
  // A single component is coded block by block over its own size, without padding to MCUs.
  const [{ h, v }] = components;
  const mcusAcross = Math.ceil(Math.ceil((width * h) / hMax) / 8);
  const mcusDown = Math.ceil(Math.ceil((height * v) / vMax) / 8);
  return { mcusAcross, mcusDown, planes: [{ h: 1, v: 1, stride: mcusAcross, rows: mcusDown }] };
}

// Grows the module's memory to hold `bytes` bytes.
function reserve(memory: WebAssembly.Memory, bytes: number): void {
  const page = 65536;
  if (memory.buffer.byteLength < bytes) memory.grow(Math.ceil((bytes - memory.buffer.byteLength) / page));
}

// Writes a component's descriptor at `at`; throws on an invalid Huffman table.
function writeDescriptor(module: JpegScanExports, at: number, component: JpegComponent, plane: ScanGeometry['planes'][number], coefficients: number): void {
  const heap = new Uint8Array(module.memory.buffer);
  const words = new Int32Array(module.memory.buffer);
  const put = (name: string, values: Int32Array) => words.set(values, (at + offset(module, name)) / 4);
  const dc = buildHuffmanDecoder(component.dcTable);
  const ac = buildHuffmanDecoder(component.acTable);
  put('DC_LOOKUP', dc.lookup);
  put('AC_STEPS', acStepTable(ac));
  put('DC_MAX_CODE', dc.maxCode);
  put('DC_OFFSET', dc.offset);
  put('AC_MAX_CODE', ac.maxCode);
  put('AC_OFFSET', ac.offset);
  heap.set(dc.symbols, at + offset(module, 'DC_SYMBOLS'));
  heap.set(ac.symbols, at + offset(module, 'AC_SYMBOLS'));
  put('COEFFICIENTS', Int32Array.of(coefficients));
  put('STRIDE', Int32Array.of(plane.stride));
  put('BLOCKS_ACROSS', Int32Array.of(plane.h));
  put('BLOCKS_DOWN', Int32Array.of(plane.v));
}

// Decodes the block averages of a JPEG file while its bytes arrive: `add` each piece in order
// (from the file's first byte), and `finish` once all are there. A decoder holds a WebAssembly
// instance of its own until it finishes.
export class BlockAverageDecoder {
  private readonly module = takeInstance();
  private readonly geometry: ScanGeometry;
  private readonly descriptors = 65536;
  private readonly layout: number;
  private readonly blocksPerMcu: number;
  private readonly planeAt: number[];
  private readonly data: number;
  private received = 0;
  private failed = false;
  private finished = false;

  // Throws on invalid Huffman tables.
  constructor(private readonly frame: JpegFrame) {
    const module = this.module;
    this.geometry = scanGeometry(frame);
    // Memory: the first page is the module's own; then descriptors, the MCU layout, the
    // coefficient planes and the file.
    const descriptorSize = offset(module, 'COMPONENT_SIZE');
    this.layout = this.descriptors + descriptorSize * this.geometry.planes.length;
    this.blocksPerMcu = this.geometry.planes.reduce((sum, plane) => sum + plane.h * plane.v, 0);
    let end = this.layout + offset(module, 'LAYOUT_ENTRY_SIZE') * this.blocksPerMcu;
    this.planeAt = this.geometry.planes.map((plane) => {
      const at = end;
      end += plane.stride * plane.rows * 4;
      return at;
    });
    this.data = end;
    try {
      reserve(module.memory, this.data);
      frame.components.forEach((component, c) =>
        writeDescriptor(module, this.descriptors + c * descriptorSize, component, this.geometry.planes[c], this.planeAt[c]),
      );
    } catch (error) {
      giveBack(module);
      throw error;
    }
    const entries: number[] = [];
    this.geometry.planes.forEach((plane, c) => {
      for (let by = 0; by < plane.v; by++) for (let bx = 0; bx < plane.h; bx++) entries.push(c, by, bx);
    });
    new Int32Array(module.memory.buffer).set(entries, this.layout / 4);
    module.beginScan(frame.dataStart);
  }

  // Takes the next piece of the file and decodes what it can.
  add(piece: Uint8Array): void {
    if (this.finished) return;
    reserve(this.module.memory, this.data + this.received + piece.length);
    new Uint8Array(this.module.memory.buffer).set(piece, this.data + this.received);
    this.received += piece.length;
    this.decode(false);
  }

  // The block averages of every component, in scan order, once all bytes are there; null when
  // the data is broken.
  finish(): BlockPlane[] | null {
    if (this.finished) return null;
    this.finished = true;
    try {
      return this.decode(true) ? this.planes() : null;
    } finally {
      giveBack(this.module);
    }
  }

  // Whether the scan is done (or, unless `final`, may go on); false once it is broken.
  private decode(final: boolean): boolean {
    if (this.failed) return false;
    const { mcusAcross, mcusDown } = this.geometry;
    const status = this.module.continueScan(this.data, this.received, final, this.descriptors, this.layout, this.blocksPerMcu, mcusAcross, mcusDown, this.frame.restartInterval);
    this.failed = status !== SCAN_DONE && (final || status !== SCAN_NEEDS_MORE);
    return !this.failed;
  }

  private planes(): BlockPlane[] {
    return this.geometry.planes.map((plane, c) => {
      const coefficients = new Int32Array(this.module.memory.buffer, this.planeAt[c], plane.stride * plane.rows);
      const quantizer = this.frame.components[c].dcQuantizer;
      const values = new Uint8ClampedArray(coefficients.length);
      // The DC coefficient is 8 times the block's mean less 128, before quantization; rounded
      // half up, as libjpeg scales.
      for (let i = 0; i < coefficients.length; i++) values[i] = ((coefficients[i] * quantizer + 4) >> 3) + 128;
      return { width: plane.stride, height: plane.rows, h: this.frame.components[c].h, v: this.frame.components[c].v, values };
    });
  }
}
