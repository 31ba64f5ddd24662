// Photos with an EXIF orientation tag, through import and export in the real web engine: the
// thumbnails and the framed PNGs show them upright, as the web view shows images, for all eight
// orientations. Small photos take the web view's decoder for their thumbnails; large baseline
// JPEGs are reduced from their block averages, which must give what the web view's own
// reduction gives. Baseline JPEGs framed in a flat colour are exported with exactly the pixels
// libjpeg-turbo decodes, turned upright.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { noisyJpeg, pixelAt, pixelsOffFramedPhoto, readPng, type Rgba } from '../harness/images.js';
import { clearGallery, click, exportInto, importFiles } from '../harness/page-ui.js';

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
function storedPixelShownAt(o: number, x: number, y: number, w = STORED_W, h = STORED_H): [number, number] {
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

// `jpeg` tagged with orientation `o`, written to `path`.
function writeTagged(path: string, jpeg: Buffer, o: number): string {
  writeFileSync(path, Buffer.concat([jpeg.subarray(0, 2), exifSegment(o), jpeg.subarray(2)]));
  return path;
}

// The four quadrant colours, each `quadrant` ("WxH") pixels, coded by ImageMagick with
// `options` into `<prefix>quadrants.jpg`, and eight copies tagged with orientations 1 to 8
// (`<prefix>orientation-<o>.jpg`).
function quadrantPhotos(work: string, prefix: string, quadrant: string, options: string[]): { plain: string; tagged: string[] } {
  const area = (colour: string) => ['-size', quadrant, `xc:${colour}`];
  const plain = join(work, `${prefix}quadrants.jpg`);
  execFileSync('convert', [
    ...area('red'), ...area('lime'), '+append',
    '(', ...area('blue'), ...area('white'), '+append', ')', '-append',
    ...options, plain,
  ]);
  const jpeg = readFileSync(plain);
  const tagged = [1, 2, 3, 4, 5, 6, 7, 8].map((o) => writeTagged(join(work, `${prefix}orientation-${o}.jpg`), jpeg, o));
  return { plain, tagged };
}

describe('EXIF orientation', () => {
  let session: AppSession;
  let work: string;
  const files: string[] = [];

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-orientation-'));
    files.push(...quadrantPhotos(work, '', '30x20', ['-quality', '100', '-sampling-factor', '1x1']).tagged);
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

  // A noisy 4:2:0 photo with partial blocks on every side, framed black in whole pixels: 45 x 26
  // at 5:4 is 45 x 36 with the photo at (0, 5), 26 x 45 at 4:5 is 36 x 45 with it at (5, 0).
  it('exports baseline JPEGs with exactly the pixels libjpeg-turbo decodes, turned upright', async () => {
    const [width, height] = [45, 26];
    const { jpeg, rgb } = noisyJpeg(width, height, ['-sample', '2x2', '-quality', '90']);
    const noisyFiles = [1, 2, 3, 4, 5, 6, 7, 8].map((o) => writeTagged(join(work, `noisy-${o}.jpg`), jpeg, o));
    await clearGallery(session);
    await importFiles(session.driver, noisyFiles);
    await click(session.driver, 'selectAllBtn');
    const out = join(work, 'out-noisy');
    mkdirSync(out);
    expect(await exportInto(session, out)).toContain('Exported 8/8 images.');

    const mismatches = [1, 2, 3, 4, 5, 6, 7, 8].map((o) => {
      const png = readPng(join(out, `noisy-${o}-vaskel.png`));
      const upright = o >= 5;
      const [w, h] = upright ? [height, width] : [width, height];
      const [dx, dy] = upright ? [5, 0] : [0, 5];
      if (png.width !== w + 2 * dx || png.height !== h + 2 * dy) return `orientation ${o}: ${png.width} x ${png.height}`;
      const photo = { left: dx, top: dy, width: w, height: h, rgb };
      const wrong = pixelsOffFramedPhoto(png, photo, (x, y) => {
        const [sx, sy] = storedPixelShownAt(o, x, y, width, height);
        return (sy * width + sx) * 3;
      });
      return `orientation ${o}: ${wrong} pixels differ`;
    });
    expect(mismatches).toEqual([1, 2, 3, 4, 5, 6, 7, 8].map((o) => `orientation ${o}: 0 pixels differ`));
  });
});

// Thumbnail pixels and the web view's own reduction of the same file, read in the page.
interface ThumbnailComparison {
  size: [number, number];
  reference: [number, number];
  // The thumbnail's colours at the centres of its quadrants: top left, top right, bottom left, bottom right.
  quadrants: Rgba[];
  meanDifference: number;
}

async function compareThumbnails(session: AppSession, files: string[]): Promise<ThumbnailComparison[]> {
  const encoded = files.map((path) => readFileSync(path).toString('base64'));
  return (await session.driver.executeAsyncScript(
    `const [encoded, done] = arguments;
     const pixelsOf = (image, width, height) => {
       const canvas = document.createElement('canvas');
       canvas.width = width;
       canvas.height = height;
       const context = canvas.getContext('2d');
       context.drawImage(image, 0, 0);
       return context.getImageData(0, 0, width, height).data;
     };
     (async () => {
       const images = [...document.querySelectorAll('#gallery .gallery-card img')].slice(-encoded.length);
       return Promise.all(images.map(async (img, i) => {
         await img.decode();
         const [width, height] = [img.naturalWidth, img.naturalHeight];
         const bytes = Uint8Array.from(atob(encoded[i]), (c) => c.charCodeAt(0));
         const reference = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }), {
           imageOrientation: 'from-image', resizeWidth: width, resizeHeight: height, resizeQuality: 'high',
         });
         const ours = pixelsOf(img, width, height);
         const theirs = pixelsOf(reference, width, height);
         let sum = 0;
         for (let p = 0; p < ours.length; p += 4) for (let c = 0; c < 3; c++) sum += Math.abs(ours[p + c] - theirs[p + c]);
         const at = (x, y) => Array.from(ours.subarray((y * width + x) * 4, (y * width + x) * 4 + 4));
         const [qx, qy] = [Math.floor(width / 4), Math.floor(height / 4)];
         return {
           size: [width, height],
           reference: [reference.width, reference.height],
           quadrants: [at(qx, qy), at(3 * qx, qy), at(qx, 3 * qy), at(3 * qx, 3 * qy)],
           meanDifference: sum / (width * height * 3),
         };
       }));
     })().then(done, (error) => done(String(error)));`,
    encoded,
  )) as ThumbnailComparison[];
}

describe('EXIF orientation of large photos', () => {
  let session: AppSession;
  let work: string;
  const files: string[] = [];

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-orientation-large-'));
    // 2400 x 1600: the smallest photo whose thumbnail comes from its block averages.
    const { plain, tagged } = quadrantPhotos(work, 'large-', '1200x800', ['-quality', '90', '-sampling-factor', '2x2']);
    files.push(...tagged);
    // A progressive file of the same size, its thumbnail from the block averages of its DC scans.
    const progressive = join(work, 'large-progressive.jpg');
    execFileSync('convert', [plain, '-interlace', 'JPEG', progressive]);
    files.push(progressive);
    session = await launchApp();
  });

  afterAll(async () => {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('shows every thumbnail upright, as the web view reduces the photo', async () => {
    await importFiles(session.driver, files);
    const comparisons = await compareThumbnails(session, files);
    expect(comparisons).toHaveLength(files.length);
    comparisons.forEach((comparison, i) => {
      const o = i < 8 ? i + 1 : 1;
      const upright = o >= 5;
      expect(comparison.size, files[i]).toEqual(upright ? [200, 300] : [300, 200]);
      expect(comparison.reference, files[i]).toEqual(comparison.size);
      // Quadrant centres of the upright picture, in the stored picture's terms.
      const [w, h] = upright ? [STORED_H, STORED_W] : [STORED_W, STORED_H];
      const centres = [[w / 4, h / 4], [(3 * w) / 4, h / 4], [w / 4, (3 * h) / 4], [(3 * w) / 4, (3 * h) / 4]];
      centres.forEach(([x, y], q) => {
        const expected = storedColour(...storedPixelShownAt(o, x, y));
        const actual = comparison.quadrants[q];
        const off = Math.max(...actual.map((value, c) => Math.abs(value - expected[c])));
        expect(off, `${files[i]} quadrant ${q}: ${actual} for ${expected}`).toBeLessThanOrEqual(12);
      });
      // The same picture as the web view's own reduction, up to the thumbnail's JPEG coding.
      expect(comparison.meanDifference, files[i]).toBeLessThan(4);
    });
  });
});
