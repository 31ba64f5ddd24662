// The average of every 8 x 8 block of a baseline JPEG, per component: the DC coefficients of
// its scan, decoded by the WebAssembly module built from assembly/jpegScan.ts. The AC
// coefficients are only stepped over and no inverse transform runs, which makes this several
// times faster than a full decode.
import jpegScanBytes from '../../assembly/jpegScan.ts?wasm';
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
  decodeScan(data: number, length: number, start: number, components: number, layout: number, blocksPerMcu: number, mcusAcross: number, mcusDown: number, interval: number): number;
  [offset: string]: unknown;
}

let compiled: WebAssembly.Module | null = null;
let inst: JpegScanExports | null = null;

// A fresh instance for every image, so that its memory (the file and the planes) goes with it;
// the compiled module stays.
function jpegScan(): JpegScanExports {
  compiled ??= new WebAssembly.Module(jpegScanBytes as BufferSource);
  inst ??= new WebAssembly.Instance(compiled, {}).exports as unknown as JpegScanExports; return inst;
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

// The block averages of every component, in scan order, or null when the data is broken or
// its tables are invalid.
export function jpegBlockAverages(bytes: Uint8Array, frame: JpegFrame): BlockPlane[] | null {
  const module = jpegScan();
  const geometry = scanGeometry(frame);
  // Memory: the first page is the module's own; then descriptors, the MCU layout, the
  // coefficient planes and the file.
  const descriptorSize = offset(module, 'COMPONENT_SIZE');
  const layoutEntrySize = offset(module, 'LAYOUT_ENTRY_SIZE');
  const descriptors = 65536;
  const layout = descriptors + descriptorSize * geometry.planes.length;
  const blocksPerMcu = geometry.planes.reduce((sum, plane) => sum + plane.h * plane.v, 0);
  let end = layout + layoutEntrySize * blocksPerMcu;
  const planeAt = geometry.planes.map((plane) => {
    const at = end;
    end += plane.stride * plane.rows * 4;
    return at;
  });
  const data = end;
  reserve(module.memory, data + bytes.length);
  new Uint8Array(module.memory.buffer).set(bytes, data);
  try {
    frame.components.forEach((component, c) => writeDescriptor(module, descriptors + c * descriptorSize, component, geometry.planes[c], planeAt[c]));
  } catch {
    return null;
  }
  const entries: number[] = [];
  geometry.planes.forEach((plane, c) => {
    for (let by = 0; by < plane.v; by++) for (let bx = 0; bx < plane.h; bx++) entries.push(c, by, bx);
  });
  new Int32Array(module.memory.buffer).set(entries, layout / 4);
  const status = module.decodeScan(data, bytes.length, frame.dataStart, descriptors, layout, blocksPerMcu, geometry.mcusAcross, geometry.mcusDown, frame.restartInterval);
  if (status !== 0) return null;
  return geometry.planes.map((plane, c) => {
    const coefficients = new Int32Array(module.memory.buffer, planeAt[c], plane.stride * plane.rows);
    const quantizer = frame.components[c].dcQuantizer;
    const values = new Uint8ClampedArray(coefficients.length);
    // The DC coefficient is 8 times the block's mean less 128, before quantization; rounded
    // half up, as libjpeg scales.
    for (let i = 0; i < coefficients.length; i++) values[i] = ((coefficients[i] * quantizer + 4) >> 3) + 128;
    return { width: plane.stride, height: plane.rows, h: frame.components[c].h, v: frame.components[c].v, values };
  });
}
