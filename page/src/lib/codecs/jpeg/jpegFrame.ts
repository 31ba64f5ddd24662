// What decoding the block averages of a JPEG needs, read from its markers up to its first scan:
// the frame's size and components and the tables in effect there. Only files that the block
// averages show as the web view would are taken: sequential or progressive Huffman coding,
// 8-bit samples, grey or YCbCr, no colour profile but sRGB. Anything else gives null, and the
// web view's own decoder handles it.
import { isSrgbProfile } from './iccProfile';
import { isStartOfFrame, jpegSegments } from './jpegSegments';
import { JpegTables, UnsupportedJpeg, unsupported } from './jpegTables';

export interface JpegComponent {
  id: number;
  // Sampling factors.
  h: number;
  v: number;
  // The quantization table's slot.
  quantTable: number;
}

export interface JpegFrame {
  width: number;
  height: number;
  progressive: boolean;
  // In the frame's order: one (grey) or three (Y, Cb, Cr).
  components: JpegComponent[];
  hMax: number;
  vMax: number;
  // The tables in effect where the first scan begins.
  tables: JpegTables;
  // Offset of the first scan's marker.
  firstScan: number;
}

interface Frame {
  width: number;
  height: number;
  progressive: boolean;
  components: JpegComponent[];
}

interface Segments {
  frame: Frame | null;
  tables: JpegTables;
  adobeTransform: number | null;
  // Pieces of an embedded colour profile by their sequence numbers.
  profileChunks: Map<number, Uint8Array>;
  profileChunkCount: number;
}

const SEQUENTIAL_FRAMES = [0xc0, 0xc1];
const PROGRESSIVE_FRAME = 0xc2;

const ascii = (bytes: Uint8Array, at: number, text: string) =>
  at + text.length <= bytes.length && [...text].every((c, i) => bytes[at + i] === c.charCodeAt(0));

function readFrame(bytes: Uint8Array, at: number, end: number, progressive: boolean): Frame {
  if (bytes[at] !== 8) unsupported();
  const height = (bytes[at + 1] << 8) | bytes[at + 2];
  const width = (bytes[at + 3] << 8) | bytes[at + 4];
  const count = bytes[at + 5];
  if (width === 0 || height === 0 || (count !== 1 && count !== 3) || at + 6 + count * 3 > end) unsupported();
  const components: JpegComponent[] = [];
  for (let i = 0; i < count; i++) {
    const p = at + 6 + i * 3;
    const h = bytes[p + 1] >> 4;
    const v = bytes[p + 1] & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4 || bytes[p + 2] > 3) unsupported();
    if (components.some((c) => c.id === bytes[p])) unsupported();
    components.push({ id: bytes[p], h, v, quantTable: bytes[p + 2] });
  }
  return { width, height, progressive, components };
}

function frameAtFirstScan(segments: Segments, firstScan: number): JpegFrame {
  const frame = segments.frame ?? unsupported();
  if (segments.profileChunks.size > 0 && !profileIsSrgb(segments)) unsupported();
  // Three components are YCbCr unless they are labelled or marked as RGB.
  if (frame.components.length === 3) {
    const rgbIds = [82, 71, 66].every((id, i) => frame.components[i].id === id);
    if (rgbIds || (segments.adobeTransform !== null && segments.adobeTransform !== 1)) unsupported();
  }
  return {
    ...frame,
    hMax: Math.max(...frame.components.map((c) => c.h)),
    vMax: Math.max(...frame.components.map((c) => c.v)),
    tables: segments.tables,
    firstScan,
  };
}

// The embedded profile, its pieces joined in order, describes sRGB.
function profileIsSrgb(segments: Segments): boolean {
  const count = segments.profileChunkCount;
  const chunks = Array.from({ length: count }, (_, i) => segments.profileChunks.get(i + 1));
  if (count === 0 || segments.profileChunks.size !== count || chunks.some((chunk) => !chunk)) return false;
  const profile = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk!.length, 0));
  chunks.reduce((at, chunk) => (profile.set(chunk!, at), at + chunk!.length), 0);
  return isSrgbProfile(profile);
}

// Markers that start a frame this reader does not take: lossless, arithmetic or hierarchical
// coding.
function isOtherFrame(marker: number): boolean {
  return isStartOfFrame(marker) && !SEQUENTIAL_FRAMES.includes(marker) && marker !== PROGRESSIVE_FRAME;
}

function readSegments(bytes: Uint8Array): JpegFrame {
  const segments: Segments = {
    frame: null,
    tables: new JpegTables(),
    adobeTransform: null,
    profileChunks: new Map(),
    profileChunkCount: 0,
  };
  for (const { marker, data, end } of jpegSegments(bytes)) {
    if (end < data || end > bytes.length) unsupported();
    if (SEQUENTIAL_FRAMES.includes(marker) || marker === PROGRESSIVE_FRAME) {
      if (segments.frame) unsupported();
      segments.frame = readFrame(bytes, data, end, marker === PROGRESSIVE_FRAME);
    } else if (isOtherFrame(marker) || marker === 0xd9 || marker === 0xdc || marker === 0xde) {
      unsupported();
    } else if (segments.tables.read(marker, bytes, data, end)) {
      // Quantization or Huffman tables, or the restart interval.
    } else if (marker === 0xe2 && ascii(bytes, data, 'ICC_PROFILE\0') && data + 14 <= end) {
      segments.profileChunks.set(bytes[data + 12], bytes.subarray(data + 14, end));
      segments.profileChunkCount = bytes[data + 13];
    } else if (marker === 0xee && ascii(bytes, data, 'Adobe')) {
      segments.adobeTransform = bytes[data + 11];
    } else if (marker === 0xda) {
      // The segment's marker and length come before its data.
      return frameAtFirstScan(segments, data - 4);
    }
  }
  return unsupported(); // no scan
}

// The frame of a JPEG file whose block averages can stand for its picture, or null.
export function readJpegFrame(bytes: Uint8Array): JpegFrame | null {
  try {
    return readSegments(bytes);
  } catch (error) {
    if (error instanceof UnsupportedJpeg || error instanceof RangeError) return null;
    throw error;
  }
}
