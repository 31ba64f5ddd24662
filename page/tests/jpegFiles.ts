// JPEG files for the tests, coded by libjpeg-turbo's cjpeg from pixels made here, and what
// independent decoders make of them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface RgbPicture {
  width: number;
  height: number;
  // Rows of RGB, top to bottom.
  rgb: Uint8Array;
}

// A smooth picture with some detail: gradients, a few waves and one sharp edge.
export function testPicture(width: number, height: number): RgbPicture {
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 3;
      rgb[at] = (255 * x) / width;
      rgb[at + 1] = 128 + 100 * Math.sin(x / 9) * Math.cos(y / 13);
      rgb[at + 2] = x > width / 2 && y > height / 3 ? 220 : (255 * y) / height;
    }
  }
  return { width, height, rgb };
}

function ppm({ width, height, rgb }: RgbPicture): Buffer {
  return Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), Buffer.from(rgb)]);
}

// Runs `command` on the picture written as PPM; its standard output. `files` are written
// beside it, and `args` may name them.
function withPicture(picture: RgbPicture, command: string, args: (work: string) => string[], files: Record<string, string> = {}): Buffer {
  const work = mkdtempSync(join(tmpdir(), 'vaskel-jpeg-'));
  try {
    const input = join(work, 'picture.ppm');
    writeFileSync(input, ppm(picture));
    for (const [name, text] of Object.entries(files)) writeFileSync(join(work, name), text);
    return execFileSync(command, [...args(work), input], { maxBuffer: 1 << 28 });
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// `scans`, when given, is a scan script (libjpeg's wizard.txt): which components, coefficients
// and point transforms each scan codes.
export function cjpeg(picture: RgbPicture, options: string[], scans?: string): Uint8Array {
  if (scans === undefined) return new Uint8Array(withPicture(picture, 'cjpeg', () => options));
  return new Uint8Array(withPicture(picture, 'cjpeg', (work) => [...options, '-scans', join(work, 'scans.txt')], { 'scans.txt': scans }));
}

// A PPM or PGM that djpeg wrote, as RGB.
function readNetpbm(output: Buffer): RgbPicture {
  const header = output.toString('latin1', 0, 64).match(/^(P[56])\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('djpeg wrote no netpbm file');
  const [whole, kind, width, height] = header;
  const samples = output.subarray(whole.length);
  const grey = kind === 'P5';
  const rgb = new Uint8Array(Number(width) * Number(height) * 3);
  for (let i = 0; i < rgb.length; i++) rgb[i] = grey ? samples[Math.floor(i / 3)] : samples[i];
  return { width: Number(width), height: Number(height), rgb };
}

function runDjpeg(jpeg: Uint8Array, options: string[]): RgbPicture {
  const work = mkdtempSync(join(tmpdir(), 'vaskel-jpeg-'));
  try {
    const input = join(work, 'picture.jpg');
    writeFileSync(input, jpeg);
    return readNetpbm(execFileSync('djpeg', [...options, input], { maxBuffer: 1 << 28 }));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// libjpeg-turbo's own decode of `jpeg` at `scale` ("1/1", "1/8", ...).
export function djpeg(jpeg: Uint8Array, scale: string): RgbPicture {
  return runDjpeg(jpeg, ['-scale', scale, '-dct', 'float']);
}

// libjpeg-turbo's decode with its default settings: what the web view shows.
export function djpegDefault(jpeg: Uint8Array): RgbPicture {
  return runDjpeg(jpeg, []);
}

// The picture with film-like grain of up to +-`amplitude` on every sample (the same every time).
export function withGrain({ width, height, rgb }: RgbPicture, amplitude: number): RgbPicture {
  let state = 12345;
  const grainy = rgb.map((sample) => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return Math.max(0, Math.min(255, sample + ((state >>> 16) % (2 * amplitude + 1)) - amplitude));
  });
  return { width, height, rgb: grainy };
}

export function readFixture(path: string): Uint8Array {
  return new Uint8Array(readFileSync(path));
}

// The mean of every 8 x 8 block (smaller at the right and bottom edges).
export function blockMeans({ width, height, rgb }: RgbPicture): RgbPicture {
  const across = Math.ceil(width / 8);
  const down = Math.ceil(height / 8);
  const means = new Uint8Array(across * down * 3);
  for (let by = 0; by < down; by++) {
    for (let bx = 0; bx < across; bx++) {
      const sums = [0, 0, 0];
      let count = 0;
      for (let y = by * 8; y < Math.min(height, by * 8 + 8); y++) {
        for (let x = bx * 8; x < Math.min(width, bx * 8 + 8); x++, count++) {
          for (let c = 0; c < 3; c++) sums[c] += rgb[(y * width + x) * 3 + c];
        }
      }
      for (let c = 0; c < 3; c++) means[(by * across + bx) * 3 + c] = Math.round(sums[c] / count);
    }
  }
  return { width: across, height: down, rgb: means };
}
