// A scan's header (the SOS segment): which of the frame's components the scan codes, with which
// tables, which coefficients and to which point transform.
import { unsupported } from './jpegTables';

export interface ScanComponent {
  // Index among the frame's components.
  index: number;
  // Huffman table slots.
  dcSlot: number;
  acSlot: number;
}

export interface JpegScan {
  // In the scan's order.
  components: ScanComponent[];
  // The coefficients in zigzag order from `spectralStart` to `spectralEnd`: 0 to 63 in a
  // sequential scan, 0 to 0 in a progressive DC scan.
  spectralStart: number;
  spectralEnd: number;
  // Successive approximation: the point transform of the scan before (0 in a first scan) and
  // of this one.
  approximationHigh: number;
  approximationLow: number;
  // Offset of the first byte of entropy-coded data.
  dataStart: number;
}

// The SOS segment's data from `data` to `end`, for a frame with components of `frameIds`.
// Throws UnsupportedJpeg when it is malformed.
export function readScanHeader(bytes: Uint8Array, data: number, end: number, frameIds: number[]): JpegScan {
  const count = bytes[data];
  if (count < 1 || count > frameIds.length || data + 1 + count * 2 + 3 !== end) unsupported();
  const components: ScanComponent[] = [];
  for (let i = 0; i < count; i++) {
    const index = frameIds.indexOf(bytes[data + 1 + i * 2]);
    const selectors = bytes[data + 2 + i * 2];
    // libjpeg refuses a scan that lists its components out of the frame's order.
    if (index < 0 || components.some((c) => c.index >= index)) unsupported();
    components.push({ index, dcSlot: selectors >> 4, acSlot: selectors & 15 });
  }
  const at = data + 1 + count * 2;
  return {
    components,
    spectralStart: bytes[at],
    spectralEnd: bytes[at + 1],
    approximationHigh: bytes[at + 2] >> 4,
    approximationLow: bytes[at + 2] & 15,
    dataStart: end,
  };
}
