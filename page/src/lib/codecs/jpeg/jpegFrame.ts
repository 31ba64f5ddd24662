// What decoding a JPEG (its block averages or its pixels) needs, read from its markers: the
// frame's size and components, the tables of its one scan and where the scan's data begins.
// Only files that our decoders show as the web view would are taken: sequential Huffman
// coding, 8-bit samples, grey or YCbCr in one scan, no colour profile but sRGB. Anything else
// gives null, and the web view's own decoder handles it.
import { isSrgbProfile } from './iccProfile';
import { isStartOfFrame, jpegSegments } from './jpegSegments';

export interface HuffmanTable {
  // How many codes there are of each length 1..16.
  counts: Uint8Array;
  // The symbols in code order.
  symbols: Uint8Array;
}

export interface JpegComponent {
  id: number;
  // Sampling factors.
  h: number;
  v: number;
  // The quantizer of the DC coefficient.
  dcQuantizer: number;
  // All 64 quantizers, in zigzag order as the file stores them.
  quantTable: Uint16Array;
  dcTable: HuffmanTable;
  acTable: HuffmanTable;
}

export interface JpegFrame {
  width: number;
  height: number;
  // In scan order: one (grey) or three (Y, Cb, Cr).
  components: JpegComponent[];
  hMax: number;
  vMax: number;
  // MCUs between restart markers; 0 when there are none.
  restartInterval: number;
  // Offset of the first byte of entropy-coded data.
  dataStart: number;
}

interface FrameComponent {
  id: number;
  h: number;
  v: number;
  quantTable: number;
}

interface Tables {
  frame: { width: number; height: number; components: FrameComponent[] } | null;
  // Each in zigzag order.
  quantizers: Array<Uint16Array | undefined>;
  dc: Array<HuffmanTable | undefined>;
  ac: Array<HuffmanTable | undefined>;
  restartInterval: number;
  adobeTransform: number | null;
  // Pieces of an embedded colour profile by their sequence numbers.
  profileChunks: Map<number, Uint8Array>;
  profileChunkCount: number;
}

class Unsupported extends Error {}

const unsupported = (): never => {
  throw new Unsupported();
};

const ascii = (bytes: Uint8Array, at: number, text: string) =>
  at + text.length <= bytes.length && [...text].every((c, i) => bytes[at + i] === c.charCodeAt(0));

function readFrame(bytes: Uint8Array, at: number, end: number): Tables['frame'] {
  if (bytes[at] !== 8) unsupported();
  const height = (bytes[at + 1] << 8) | bytes[at + 2];
  const width = (bytes[at + 3] << 8) | bytes[at + 4];
  const count = bytes[at + 5];
  if (width === 0 || height === 0 || (count !== 1 && count !== 3) || at + 6 + count * 3 > end) unsupported();
  const components: FrameComponent[] = [];
  for (let i = 0; i < count; i++) {
    const p = at + 6 + i * 3;
    const h = bytes[p + 1] >> 4;
    const v = bytes[p + 1] & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4 || bytes[p + 2] > 3) unsupported();
    components.push({ id: bytes[p], h, v, quantTable: bytes[p + 2] });
  }
  return { width, height, components };
}

function readQuantizers(bytes: Uint8Array, at: number, end: number, quantizers: Tables['quantizers']): void {
  while (at < end) {
    const wide = bytes[at] >> 4;
    const table = bytes[at] & 15;
    const size = wide ? 128 : 64;
    if (wide > 1 || table > 3 || at + 1 + size > end) unsupported();
    quantizers[table] = Uint16Array.from({ length: 64 }, (_, i) => (wide ? (bytes[at + 1 + 2 * i] << 8) | bytes[at + 2 + 2 * i] : bytes[at + 1 + i]));
    at += 1 + size;
  }
  if (at !== end) unsupported();
}

function readHuffmanTables(bytes: Uint8Array, at: number, end: number, tables: Tables): void {
  while (at < end) {
    const kind = bytes[at] >> 4;
    const slot = bytes[at] & 15;
    if (kind > 1 || slot > 3 || at + 17 > end) unsupported();
    const counts = bytes.slice(at + 1, at + 17);
    const total = counts.reduce((sum, count) => sum + count, 0);
    if (total === 0 || total > 256 || at + 17 + total > end) unsupported();
    const table = { counts, symbols: bytes.slice(at + 17, at + 17 + total) };
    (kind === 0 ? tables.dc : tables.ac)[slot] = table;
    at += 17 + total;
  }
}

function readScan(bytes: Uint8Array, at: number, end: number, tables: Tables): JpegFrame {
  const frame = tables.frame ?? unsupported();
  const count = bytes[at];
  // One scan with every component, the whole spectrum, no successive approximation.
  if (count !== frame.components.length || at + 1 + count * 2 + 3 !== end) unsupported();
  const [spectralStart, spectralEnd, approximation] = bytes.subarray(at + 1 + count * 2, end);
  if (spectralStart !== 0 || spectralEnd !== 63 || approximation !== 0) unsupported();
  // The scan lists the frame's components in the frame's order (which tells luma from chroma),
  // each once.
  const ids = frame.components.map((c) => c.id);
  if (new Set(ids).size !== count) unsupported();
  const components: JpegComponent[] = [];
  for (let i = 0; i < count; i++) {
    const id = bytes[at + 1 + i * 2];
    const selectors = bytes[at + 2 + i * 2];
    const component = frame.components[i];
    if (component.id !== id) unsupported();
    const quantTable = tables.quantizers[component.quantTable] ?? unsupported();
    components.push({
      id,
      h: component.h,
      v: component.v,
      dcQuantizer: quantTable[0],
      quantTable,
      dcTable: tables.dc[selectors >> 4] ?? unsupported(),
      acTable: tables.ac[selectors & 15] ?? unsupported(),
    });
  }
  if (tables.profileChunks.size > 0 && !profileIsSrgb(tables)) unsupported();
  // Three components are YCbCr unless they are labelled or marked as RGB.
  if (count === 3) {
    const rgbIds = [82, 71, 66].every((id, i) => frame.components[i].id === id);
    if (rgbIds || (tables.adobeTransform !== null && tables.adobeTransform !== 1)) unsupported();
  }
  return {
    width: frame.width,
    height: frame.height,
    components,
    hMax: Math.max(...components.map((c) => c.h)),
    vMax: Math.max(...components.map((c) => c.v)),
    restartInterval: tables.restartInterval,
    dataStart: end,
  };
}

// The embedded profile, its pieces joined in order, describes sRGB.
function profileIsSrgb(tables: Tables): boolean {
  const count = tables.profileChunkCount;
  const chunks = Array.from({ length: count }, (_, i) => tables.profileChunks.get(i + 1));
  if (count === 0 || tables.profileChunks.size !== count || chunks.some((chunk) => !chunk)) return false;
  const profile = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk!.length, 0));
  chunks.reduce((at, chunk) => (profile.set(chunk!, at), at + chunk!.length), 0);
  return isSrgbProfile(profile);
}

// Markers that start a frame this reader does not take: progressive, lossless, arithmetic or
// hierarchical coding.
function isOtherFrame(marker: number): boolean {
  return isStartOfFrame(marker) && marker !== 0xc0 && marker !== 0xc1;
}

function readSegments(bytes: Uint8Array): JpegFrame {
  const tables: Tables = {
    frame: null,
    quantizers: [],
    dc: [],
    ac: [],
    restartInterval: 0,
    adobeTransform: null,
    profileChunks: new Map(),
    profileChunkCount: 0,
  };
  for (const { marker, data, end } of jpegSegments(bytes)) {
    if (end < data || end > bytes.length) unsupported();
    if (marker === 0xc0 || marker === 0xc1) {
      if (tables.frame) unsupported();
      tables.frame = readFrame(bytes, data, end);
    } else if (isOtherFrame(marker) || marker === 0xd9 || marker === 0xdc || marker === 0xde) {
      unsupported();
    } else if (marker === 0xdb) {
      readQuantizers(bytes, data, end, tables.quantizers);
    } else if (marker === 0xc4) {
      readHuffmanTables(bytes, data, end, tables);
    } else if (marker === 0xdd) {
      tables.restartInterval = (bytes[data] << 8) | bytes[data + 1];
    } else if (marker === 0xe2 && ascii(bytes, data, 'ICC_PROFILE\0') && data + 14 <= end) {
      tables.profileChunks.set(bytes[data + 12], bytes.subarray(data + 14, end));
      tables.profileChunkCount = bytes[data + 13];
    } else if (marker === 0xee && ascii(bytes, data, 'Adobe')) {
      tables.adobeTransform = bytes[data + 11];
    } else if (marker === 0xda) {
      return readScan(bytes, data, end, tables);
    }
  }
  return unsupported(); // no scan
}

// The frame of a JPEG file whose block averages can stand for its picture, or null.
export function readJpegFrame(bytes: Uint8Array): JpegFrame | null {
  try {
    return readSegments(bytes);
  } catch (error) {
    if (error instanceof Unsupported || error instanceof RangeError) return null;
    throw error;
  }
}
