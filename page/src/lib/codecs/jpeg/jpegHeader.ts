// The size and orientation tag of a JPEG file, read from its markers without decoding it.
import { isStartOfFrame, jpegSegments } from './jpegSegments';

export interface JpegHeader {
  // The stored size, before the orientation tag turns the image upright.
  width: number;
  height: number;
  // EXIF orientation 1..8 (1 when absent or not understood).
  orientation: number;
}

const EXIF_ORIENTATION_TAG = 0x0112;

// The orientation from an APP1 segment's data (starting with "Exif\0\0"), or 1.
function exifOrientation(view: DataView, start: number, end: number): number {
  const exif = [0x45, 0x78, 0x69, 0x66, 0, 0];
  if (end - start < 14 || !exif.every((byte, i) => view.getUint8(start + i) === byte)) return 1;
  const tiff = start + 6;
  const order = view.getUint16(tiff);
  if (order !== 0x4949 && order !== 0x4d4d) return 1;
  const little = order === 0x4949;
  const ifd = tiff + view.getUint32(tiff + 4, little);
  if (ifd + 2 > end) return 1;
  const entries = view.getUint16(ifd, little);
  for (let i = 0; i < entries; i++) {
    const entry = ifd + 2 + i * 12;
    if (entry + 12 > end) return 1;
    if (view.getUint16(entry, little) === EXIF_ORIENTATION_TAG) {
      const value = view.getUint16(entry + 8, little);
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

// Null when `bytes` (the start of a file) is not a JPEG or ends before its frame header.
export function readJpegHeader(bytes: Uint8Array): JpegHeader | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let orientation = 1;
  for (const { marker, data, end } of jpegSegments(bytes)) {
    if (isStartOfFrame(marker)) {
      if (data + 5 > bytes.length) return null;
      return { height: view.getUint16(data + 1), width: view.getUint16(data + 3), orientation };
    }
    if (marker === 0xe1 && orientation === 1) orientation = exifOrientation(view, data, Math.min(bytes.length, end));
    if (marker === 0xda || marker === 0xd9) return null;
  }
  return null;
}
