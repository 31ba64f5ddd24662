import { describe, expect, it } from 'vitest';
import { readJpegHeader } from '../src/lib/codecs/jpeg/jpegHeader';

const segment = (marker: number, data: number[]) => [0xff, marker, (data.length + 2) >> 8, (data.length + 2) & 255, ...data];
const frame = (marker: number, width: number, height: number) =>
  segment(marker, [8, height >> 8, height & 255, width >> 8, width & 255, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]);
const ascii = (text: string) => [...text].map((c) => c.charCodeAt(0));

// An APP1 EXIF block whose first IFD holds `entries` [tag, value] (SHORT values).
function exif(order: 'II' | 'MM', entries: Array<[number, number]>): number[] {
  const little = order === 'II';
  const u16 = (v: number) => (little ? [v & 255, v >> 8] : [v >> 8, v & 255]);
  const u32 = (v: number) => (little ? [v & 255, (v >> 8) & 255, (v >> 16) & 255, v >>> 24] : [v >>> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255]);
  const ifd = entries.flatMap(([tag, value]) => [...u16(tag), ...u16(3), ...u32(1), ...u16(value), 0, 0]);
  return segment(0xe1, [...ascii('Exif\0\0'), ...ascii(order), ...u16(42), ...u32(8), ...u16(entries.length), ...ifd, ...u32(0)]);
}

const jfif = segment(0xe0, [...ascii('JFIF\0'), 1, 1, 0, 0, 1, 0, 1, 0, 0]);
const jpeg = (...parts: number[][]) => Uint8Array.from([0xff, 0xd8, ...parts.flat()]);

describe('readJpegHeader', () => {
  it.each([
    ['baseline without EXIF', jpeg(jfif, frame(0xc0, 6000, 4000)), { width: 6000, height: 4000, orientation: 1 }],
    ['progressive, little-endian EXIF turned by a quarter', jpeg(exif('II', [[0x0112, 6]]), frame(0xc2, 4000, 3000)), { width: 4000, height: 3000, orientation: 6 }],
    ['big-endian EXIF after other tags', jpeg(exif('MM', [[0x010f, 1], [0x0112, 8]]), frame(0xc0, 30, 20)), { width: 30, height: 20, orientation: 8 }],
    ['an orientation out of range', jpeg(exif('II', [[0x0112, 9]]), frame(0xc0, 30, 20)), { width: 30, height: 20, orientation: 1 }],
    ['APP1 that is not EXIF, fill bytes before the frame', jpeg(segment(0xe1, ascii('http://ns.adobe.com/xap/1.0/\0')), [0xff], frame(0xc1, 7, 5)), { width: 7, height: 5, orientation: 1 }],
  ])('%s', (_case, bytes, expected) => {
    expect(readJpegHeader(bytes)).toEqual(expected);
  });

  it.each([
    ['a PNG', Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])],
    ['a JPEG cut before its frame header', jpeg(jfif)],
    ['a JPEG cut inside its frame header', jpeg(frame(0xc0, 30, 20)).subarray(0, 8)],
    ['scan data before any frame header', jpeg(segment(0xda, [0]), frame(0xc0, 30, 20))],
    ['garbage after the start marker', Uint8Array.from([0xff, 0xd8, 0x12, 0x34, 0x56, 0x78])],
  ])('gives nothing for %s', (_case, bytes) => {
    expect(readJpegHeader(bytes)).toBeNull();
  });
});
