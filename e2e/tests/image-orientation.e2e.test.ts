// Photos with an EXIF orientation tag, through import and export in the real web engine: the
// thumbnails and the framed PNGs show them upright, as the web view shows images, for all eight
// orientations.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { pixelAt, readPng, type Rgba } from '../harness/images.js';
import { click, exportInto, importFiles } from '../harness/page-ui.js';

// Stored picture: 60 x 40 in four flat quadrants.
const STORED_W = 60;
const STORED_H = 40;
const QUADRANTS: Record<string, Rgba> = {
  topLeft: [255, 0, 0, 255],
  topRight: [0, 255, 0, 255],
  bottomLeft: [0, 0, 255, 255],
  bottomRight: [255, 255, 255, 255],
};

function storedColour(x: number, y: number): Rgba {
  const top = y < STORED_H / 2;
  const left = x < STORED_W / 2;
  return QUADRANTS[`${top ? 'top' : 'bottom'}${left ? 'Left' : 'Right'}`];
}

// The stored pixel that orientation `o` shows at (x, y) of the upright picture.
function storedPixelShownAt(o: number, x: number, y: number): [number, number] {
  const [w, h] = [STORED_W, STORED_H];
  const table: Record<number, [number, number]> = {
    1: [x, y],
    2: [w - 1 - x, y],
    3: [w - 1 - x, h - 1 - y],
    4: [x, h - 1 - y],
    5: [y, x],
    6: [y, h - 1 - x],
    7: [w - 1 - y, h - 1 - x],
    8: [w - 1 - y, x],
  };
  return table[o];
}

// An APP1 segment with a little-endian EXIF block holding only the orientation.
function exifSegment(orientation: number): Buffer {
  const tiff = Buffer.alloc(26);
  tiff.write('II', 0, 'latin1');
  tiff.writeUInt16LE(42, 2);
  tiff.writeUInt32LE(8, 4);
  tiff.writeUInt16LE(1, 8); // one entry
  tiff.writeUInt16LE(0x0112, 10); // orientation
  tiff.writeUInt16LE(3, 12); // SHORT
  tiff.writeUInt32LE(1, 14);
  tiff.writeUInt16LE(orientation, 18);
  const header = Buffer.from([0xff, 0xe1, 0, 0]);
  header.writeUInt16BE(2 + 6 + tiff.length, 2);
  return Buffer.concat([header, Buffer.from('Exif\0\0', 'latin1'), tiff]);
}

describe('EXIF orientation', () => {
  let session: AppSession;
  let work: string;
  const files: string[] = [];

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-orientation-'));
    const plain = join(work, 'quadrants.jpg');
    execFileSync('convert', [
      '-size', '30x20', 'xc:red', '-size', '30x20', 'xc:lime', '+append',
      '(', '-size', '30x20', 'xc:blue', '-size', '30x20', 'xc:white', '+append', ')', '-append',
      '-quality', '100', '-sampling-factor', '1x1', plain,
    ]);
    const jpeg = readFileSync(plain);
    for (let o = 1; o <= 8; o++) {
      const path = join(work, `orientation-${o}.jpg`);
      writeFileSync(path, Buffer.concat([jpeg.subarray(0, 2), exifSegment(o), jpeg.subarray(2)]));
      files.push(path);
    }
    session = await launchApp();
  });

  afterAll(async () => {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('shows every thumbnail upright and exports every photo upright, framed at its upright ratio', async () => {
    await importFiles(session.driver, files);
    const thumbnails = (await session.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const images = [...document.querySelectorAll('#gallery .gallery-card img')];
      Promise.all(images.map((img) => img.decode().then(() => [img.naturalWidth, img.naturalHeight]))).then(done);
    `)) as Array<[number, number]>;
    expect(thumbnails).toEqual(files.map((_, i) => (i + 1 >= 5 ? [40, 60] : [60, 40])));

    await click(session.driver, 'selectAllBtn');
    const out = join(work, 'out');
    mkdirSync(out);
    expect(await exportInto(session, out)).toContain('Exported 8/8 images.');

    for (let o = 1; o <= 8; o++) {
      const png = readPng(join(out, `orientation-${o}-vaskel.png`));
      const upright = o >= 5;
      // 60 x 40 at 5:4 is 60 x 48 with the photo at (0, 4); 40 x 60 at 4:5 is 48 x 60 at (4, 0).
      expect([png.width, png.height], `orientation ${o}`).toEqual(upright ? [48, 60] : [60, 48]);
      const [dx, dy] = upright ? [4, 0] : [0, 4];
      const [w, h] = upright ? [STORED_H, STORED_W] : [STORED_W, STORED_H];
      for (const [x, y] of [[w / 4, h / 4], [(3 * w) / 4, h / 4], [w / 4, (3 * h) / 4], [(3 * w) / 4, (3 * h) / 4]]) {
        const expected = storedColour(...storedPixelShownAt(o, x, y));
        const actual = pixelAt(png, dx + x, dy + y);
        const off = Math.max(...actual.map((value, i) => Math.abs(value - expected[i])));
        expect(off, `orientation ${o} at (${x}, ${y}): ${actual} for ${expected}`).toBeLessThanOrEqual(8);
      }
    }
  });
});
