// The WebAssembly module built from assembly/jpegScan.ts: its instances, its memory and the
// descriptors through which it finds a component's tables and blocks.
import jpegScanBytes from '../../../../assembly/jpegScan.ts?wasm';
import { acStepTable, buildHuffmanDecoder } from './jpegHuffman';
import type { HuffmanTable } from './jpegTables';

export interface JpegScanExports {
  memory: WebAssembly.Memory;
  beginScan(start: number): void;
  continueScan(
    data: number, length: number, final: boolean,
    components: number, layout: number, blocksPerMcu: number,
    mcusAcross: number, mcusDown: number, interval: number,
    kind: number, shift: number,
  ): number;
  scanPosition(): number;
  findMarker(data: number, from: number, length: number): number;
  [constant: string]: unknown;
}

export const SCAN_DONE = 0;
export const SCAN_NEEDS_MORE = 1;

let compiled: WebAssembly.Module | null = null;
// An instance that no decoder uses, kept for the next one: its memory stays as large as the
// largest file so far (about 17 MB for a 24 MP photo), which beats leaving that much to the
// garbage collector after every thumbnail. Each decoder has an instance to itself, since two
// may be under way at once (a warm-up and a request).
let spare: JpegScanExports | null = null;

export function takeInstance(): JpegScanExports {
  const instance = spare ?? (new WebAssembly.Instance((compiled ??= new WebAssembly.Module(jpegScanBytes as BufferSource)), {}).exports as unknown as JpegScanExports);
  spare = null;
  return instance;
}

export function giveBack(instance: JpegScanExports): void {
  spare ??= instance;
}

// One of the module's exported constants: an offset, a size or a kind of scan.
export const constant = (module: JpegScanExports, name: string) => (module[name] as WebAssembly.Global).value as number;

// Grows the module's memory to hold `bytes` bytes.
export function reserve(memory: WebAssembly.Memory, bytes: number): void {
  const page = 65536;
  if (memory.buffer.byteLength < bytes) memory.grow(Math.ceil((bytes - memory.buffer.byteLength) / page));
}

// Where a component's blocks go in a scan: the address of its plane of coefficients (blocks in
// raster order, `stride` to a row) and its blocks across and down in one of the scan's MCUs.
export interface BlockTarget {
  coefficients: number;
  stride: number;
  blocksAcross: number;
  blocksDown: number;
}

// Writes a component's descriptor for a scan at `at`, with the Huffman tables that the scan
// decodes with; throws on an invalid table.
export function writeDescriptor(module: JpegScanExports, at: number, target: BlockTarget, dcTable?: HuffmanTable, acTable?: HuffmanTable): void {
  const heap = new Uint8Array(module.memory.buffer);
  const words = new Int32Array(module.memory.buffer);
  const put = (name: string, values: Int32Array) => words.set(values, (at + constant(module, name)) / 4);
  if (dcTable) {
    const dc = buildHuffmanDecoder(dcTable);
    put('DC_LOOKUP', dc.lookup);
    put('DC_MAX_CODE', dc.maxCode);
    put('DC_OFFSET', dc.offset);
    heap.set(dc.symbols, at + constant(module, 'DC_SYMBOLS'));
  }
  if (acTable) {
    const ac = buildHuffmanDecoder(acTable);
    put('AC_STEPS', acStepTable(ac));
    put('AC_MAX_CODE', ac.maxCode);
    put('AC_OFFSET', ac.offset);
    heap.set(ac.symbols, at + constant(module, 'AC_SYMBOLS'));
  }
  put('COEFFICIENTS', Int32Array.of(target.coefficients));
  put('STRIDE', Int32Array.of(target.stride));
  put('BLOCKS_ACROSS', Int32Array.of(target.blocksAcross));
  put('BLOCKS_DOWN', Int32Array.of(target.blocksDown));
}
