// A JPEG picture at an eighth of its size, one pixel per 8 x 8 block: the block averages turned
// into RGBA. Only for the files that readJpegFrame takes; anything else gives null.
import { jpegBlockAverages, type BlockPlane } from './jpegBlockAverages';
import { readJpegFrame, type JpegFrame } from './jpegFrame';
import type { RgbaImage } from './rgbaImage';

// Per output row or column: the index of the plane's block under it, its blocks repeated
// where the component is subsampled.
function blockIndices(size: number, factor: number, maxFactor: number): Int32Array {
  return Int32Array.from({ length: size }, (_, i) => Math.floor((i * factor) / maxFactor));
}

// The plane's values at the output's size, one per output pixel.
function planeAtOutputSize(plane: BlockPlane, frame: JpegFrame, width: number, height: number): Uint8ClampedArray {
  if (plane.h === frame.hMax && plane.v === frame.vMax && plane.width === width) return plane.values;
  const columns = blockIndices(width, plane.h, frame.hMax);
  const rows = blockIndices(height, plane.v, frame.vMax);
  const out = new Uint8ClampedArray(width * height);
  for (let y = 0, at = 0; y < height; y++) {
    const row = rows[y] * plane.width;
    for (let x = 0; x < width; x++, at++) out[at] = plane.values[row + columns[x]];
  }
  return out;
}

// JFIF's YCbCr to RGB in libjpeg's fixed point (the web view decodes JPEGs with libjpeg-turbo),
// as per-sample tables.
const SCALE_BITS = 16;
const fixedPoint = (value: number) => Math.round(value * (1 << SCALE_BITS));
const HALF = 1 << (SCALE_BITS - 1);
const chromaTable = (f: (x: number) => number) => Int32Array.from({ length: 256 }, (_, i) => f(i - 128));
const RED_FROM_CR = chromaTable((x) => (fixedPoint(1.402) * x + HALF) >> SCALE_BITS);
const BLUE_FROM_CB = chromaTable((x) => (fixedPoint(1.772) * x + HALF) >> SCALE_BITS);
const GREEN_FROM_CR = chromaTable((x) => -fixedPoint(0.71414) * x);
const GREEN_FROM_CB = chromaTable((x) => -fixedPoint(0.34414) * x + HALF);

function toRgba(frame: JpegFrame, planes: BlockPlane[]): RgbaImage {
  const width = Math.ceil(frame.width / 8);
  const height = Math.ceil(frame.height / 8);
  const rgba = new Uint8ClampedArray(width * height * 4);
  const [luma, blue, red] = planes.map((plane) => planeAtOutputSize(plane, frame, width, height));
  for (let i = 0, at = 0; i < width * height; i++, at += 4) {
    const l = luma[i];
    if (blue && red) {
      const cb = blue[i];
      const cr = red[i];
      // The clamped array clamps.
      rgba[at] = l + RED_FROM_CR[cr];
      rgba[at + 1] = l + ((GREEN_FROM_CB[cb] + GREEN_FROM_CR[cr]) >> SCALE_BITS);
      rgba[at + 2] = l + BLUE_FROM_CB[cb];
    } else {
      rgba[at] = rgba[at + 1] = rgba[at + 2] = l;
    }
    rgba[at + 3] = 255;
  }
  return { width, height, rgba };
}

export function jpegEighthImage(bytes: Uint8Array): RgbaImage | null {
  const frame = readJpegFrame(bytes);
  const planes = frame && jpegBlockAverages(bytes, frame);
  return frame && planes ? toRgba(frame, planes) : null;
}
