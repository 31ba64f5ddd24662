// Test images made at test time and PNG files read back with an independent decoder (pngjs).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export type Rgba = [number, number, number, number];

export interface Bitmap {
  width: number;
  height: number;
  // Un-premultiplied RGBA bytes, row by row.
  data: Uint8Array;
}

export function makeBitmap(width: number, height: number, pixel: (x: number, y: number) => Rgba): Bitmap {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 4);
  }
  return { width, height, data };
}

export function encodePng(bitmap: Bitmap): Buffer {
  const png = new PNG({ width: bitmap.width, height: bitmap.height });
  png.data = Buffer.from(bitmap.data.buffer, bitmap.data.byteOffset, bitmap.data.byteLength);
  // Large test images only need to be written quickly.
  return PNG.sync.write(png, { deflateLevel: 1 });
}

export function writePng(path: string, bitmap: Bitmap): string {
  writeFileSync(path, encodePng(bitmap));
  return path;
}

export function writeSolidPng(path: string, width: number, height: number, color: Rgba): string {
  return writePng(path, makeBitmap(width, height, () => color));
}

export function readPng(path: string): Bitmap {
  const png = PNG.sync.read(readFileSync(path));
  return { width: png.width, height: png.height, data: new Uint8Array(png.data) };
}

export function pixelAt(bitmap: Bitmap, x: number, y: number): Rgba {
  const offset = (y * bitmap.width + x) * 4;
  return Array.from(bitmap.data.subarray(offset, offset + 4)) as Rgba;
}

// Every distinct pixel value in a rectangle, as "r,g,b,a" keys with their counts.
export function pixelValues(bitmap: Bitmap, x0: number, y0: number, width: number, height: number): Map<string, number> {
  const values = new Map<string, number>();
  for (let y = y0; y < y0 + height; y++) {
    for (let x = x0; x < x0 + width; x++) {
      const key = pixelAt(bitmap, x, y).join(',');
      values.set(key, (values.get(key) ?? 0) + 1);
    }
  }
  return values;
}

// The distinct pixel values of a rectangle as "r,g,b,a" texts, the most frequent first (at most
// `limit`): one entry when the rectangle is one flat colour.
export function distinctPixels(bitmap: Bitmap, x0: number, y0: number, width: number, height: number, limit = 8): string[] {
  return [...pixelValues(bitmap, x0, y0, width, height).entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, limit)
    .map(([key]) => key);
}

export const key = (color: Rgba): string => color.join(',');

// The image `inner` sits unchanged in `outer` with its top-left corner at (x0, y0).
export function containsAt(outer: Bitmap, inner: Bitmap, x0: number, y0: number): boolean {
  for (let y = 0; y < inner.height; y++) {
    const from = (y * inner.width) * 4;
    const row = inner.data.subarray(from, from + inner.width * 4);
    const at = ((y + y0) * outer.width + x0) * 4;
    const other = outer.data.subarray(at, at + inner.width * 4);
    for (let i = 0; i < row.length; i++) if (row[i] !== other[i]) return false;
  }
  return true;
}

// A smooth opaque test photo: gradients on every channel, so that resampling choices matter little.
export function gradientPhoto(width: number, height: number, seed = 0): Bitmap {
  return makeBitmap(width, height, (x, y) => [
    Math.round(40 + (180 * x) / Math.max(1, width - 1)),
    Math.round(200 - (150 * y) / Math.max(1, height - 1)),
    (90 + seed * 53 + Math.round((60 * (x + y)) / Math.max(1, width + height - 2))) % 256,
    255,
  ]);
}

// The colour of `palette` closest to `pixel` (by the sum of squared channel differences).
export function nearestColour(pixel: Rgba, palette: readonly Rgba[]): Rgba {
  const distance = (colour: Rgba) => colour.reduce((sum, value, i) => sum + (value - pixel[i]) ** 2, 0);
  return palette.reduce((best, colour) => (distance(colour) < distance(best) ? colour : best));
}

// A noisy `width` x `height` photo coded by libjpeg-turbo's cjpeg with `options`, and the RGB rows
// that its djpeg decodes from it with the default settings.
export function noisyJpeg(width: number, height: number, options: string[]): { jpeg: Buffer; rgb: Uint8Array } {
  const ppm = execFileSync('convert', ['-size', `${width}x${height}`, 'plasma:red-blue', '-attenuate', '2', '+noise', 'Gaussian', 'ppm:-']);
  const jpeg = execFileSync('cjpeg', options, { input: ppm });
  const decoded = execFileSync('djpeg', ['-rgb', '-ppm'], { input: jpeg });
  return { jpeg, rgb: decoded.subarray(decoded.length - width * height * 3) };
}

// How many pixels of `png` differ from a photo of `width` x `height` at (left, top) in a black
// frame, the photo's pixel (x, y) being the RGB bytes of `rgb` from `photoAt(x, y)`.
export function pixelsOffFramedPhoto(
  png: Bitmap,
  photo: { left: number; top: number; width: number; height: number; rgb: Uint8Array },
  photoAt: (x: number, y: number) => number,
): number {
  const { left, top, width, height, rgb } = photo;
  let wrong = 0;
  for (let y = 0; y < png.height; y++) {
    for (let x = 0; x < png.width; x++) {
      const inside = x >= left && x < left + width && y >= top && y < top + height;
      const at = inside ? photoAt(x - left, y - top) : 0;
      const expected = inside ? [rgb[at], rgb[at + 1], rgb[at + 2], 255] : [0, 0, 0, 255];
      if (pixelAt(png, x, y).some((value, c) => value !== expected[c])) wrong++;
    }
  }
  return wrong;
}
