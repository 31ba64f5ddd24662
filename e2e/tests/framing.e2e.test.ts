// Framing in the real web engine: images go in through the page's file input, come out through
// the export into a folder picked in the GTK chooser, and the written PNG files are decoded here
// with pngjs, independently of the engine.
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { blurredFrameReference, enlargedCover, geometry, largestDifference } from '../harness/framing-reference.js';
import {
  containsAt,
  gradientPhoto,
  makeBitmap,
  pixelAt,
  readPng,
  distinctPixels,
  key,
  writePng,
  writeSolidPng,
  type Bitmap,
  type Rgba,
} from '../harness/images.js';
import {
  applySettings,
  clearGallery,
  consoleErrors,
  DEFAULT_SETTINGS,
  exportInto,
  galleryCards,
  importFiles,
  recordConsoleErrors,
} from '../harness/page-ui.js';

const BLACK: Rgba = [0, 0, 0, 255];
const WHITE: Rgba = [255, 255, 255, 255];

describe('startup layout', () => {
  let session: AppSession;
  beforeAll(async () => {
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
  });

  it('replaces the placeholder with the six blocks of the layout, in order', async () => {
    const layout = await session.driver.executeScript(`return {
      blocks: [...document.body.children].map((e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + '.' + [...e.classList].join('.')),
      app: document.getElementById('app') !== null,
      bodyClasses: [...document.body.classList],
    };`);
    expect(layout).toEqual({
      blocks: [
        'div#window-controls-slot.window-controls',
        'div#drag-region.',
        'div.shell',
        'div#export-settings-modal.export-modal',
        'div#loading-overlay.loading-overlay',
        'div#custom-color-picker.custom-color-picker',
      ],
      app: false,
      bodyClasses: ['os-win'],
    });
  });
});

describe('framing', () => {
  let session: AppSession;
  let work: string;
  let exports = 0;

  const source = (name: string) => join(work, name);

  // Imports one file, exports it alone into a new folder and decodes the written PNG.
  async function frame(path: string, outputName: string): Promise<Bitmap> {
    await importFiles(session.driver, [path]);
    const folder = join(work, `export-${++exports}`);
    mkdirSync(folder);
    expect(await exportInto(session, folder, 120_000)).toBe('Exported 1/1 images.');
    expect(readdirSync(folder)).toEqual([outputName]);
    const framed = readPng(join(folder, outputName));
    await clearGallery(session);
    return framed;
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-framing-'));
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('makes thumbnails of at most 300 pixels, never enlarged, and "data:," when a side truncates to 0', async () => {
    const sizes: Array<[number, number]> = [
      [4000, 3000],
      [3000, 4000],
      [1001, 1000],
      [200, 100],
      [1000, 1],
    ];
    const paths = sizes.map(([w, h]) => writeSolidPng(source(`thumb-${w}x${h}.png`), w, h, [90, 120, 150, 255]));
    await importFiles(session.driver, paths);
    const cards = await galleryCards(session.driver);
    expect(cards.map(({ name, width, height }) => ({ name, width, height }))).toEqual([
      { name: 'thumb-4000x3000', width: 300, height: 225 },
      { name: 'thumb-3000x4000', width: 225, height: 300 },
      { name: 'thumb-1001x1000', width: 300, height: 299 },
      { name: 'thumb-200x100', width: 200, height: 100 },
      { name: 'thumb-1000x1', width: 0, height: 0 },
    ]);
    expect(cards.slice(0, 4).every((card) => card.src.startsWith('data:image/jpeg;base64,'))).toBe(true);
    expect(cards[4].src).toBe('data:,');
    await clearGallery(session);
  });

  it('frames 4000 x 3000 on 4000 x 3200 with black bands of 100 rows', async () => {
    // A distinct first and last row show where the image landed.
    const image = makeBitmap(4000, 3000, (_x, y) => (y === 0 ? WHITE : y === 2999 ? [255, 0, 0, 255] : [0, 160, 60, 255]));
    const framed = await frame(writePng(source('band.png'), image), 'band-vaskel.png');
    expect([framed.width, framed.height]).toEqual([4000, 3200]);
    expect(distinctPixels(framed, 0, 0, 4000, 100)).toEqual([key(BLACK)]);
    expect(distinctPixels(framed, 0, 3100, 4000, 100)).toEqual([key(BLACK)]);
    expect(containsAt(framed, image, 0, 100)).toBe(true);
  }, 180_000);

  it('puts 3001 x 4000 at x = 99.5 on 3200 x 4000, blending the edge columns', async () => {
    const framed = await frame(writeSolidPng(source('half.png'), 3001, 4000, WHITE), 'half-vaskel.png');
    expect([framed.width, framed.height]).toEqual([3200, 4000]);
    expect(distinctPixels(framed, 0, 0, 99, 4000)).toEqual([key(BLACK)]);
    expect(distinctPixels(framed, 100, 0, 3000, 4000)).toEqual([key(WHITE)]);
    expect(distinctPixels(framed, 3101, 0, 99, 4000)).toEqual([key(BLACK)]);
    for (const x of [99, 3100]) {
      const [r, g, b, a] = pixelAt(framed, x, 2000);
      expect(a).toBe(255);
      expect(r === g && g === b).toBe(true);
      // Half black, half white.
      expect(r).toBeGreaterThanOrEqual(96);
      expect(r).toBeLessThanOrEqual(160);
    }
  }, 180_000);

  it('covers the last row of 4001 x 3201 to 80 %', async () => {
    const framed = await frame(writeSolidPng(source('tall.png'), 4001, 3000, WHITE), 'tall-vaskel.png');
    expect([framed.width, framed.height]).toEqual([4001, 3201]);
    // One value along the row: black at 80 % of 255, within the engine's coverage precision
    // (it writes 205).
    const lastRow = distinctPixels(framed, 0, 3200, 4001, 1);
    expect(lastRow).toHaveLength(1);
    const [r, g, b, a] = lastRow[0].split(',').map(Number);
    expect([r, g, b]).toEqual([0, 0, 0]);
    expect(Math.abs(a - 204)).toBeLessThanOrEqual(1);
    expect(distinctPixels(framed, 0, 0, 4001, 100)).toEqual([key(BLACK)]);
    expect(distinctPixels(framed, 0, 3101, 4001, 99)).toEqual([key(BLACK)]);
    expect(distinctPixels(framed, 0, 101, 4001, 2999)).toEqual([key(WHITE)]);
  }, 180_000);

  it('frames a one-colour image in its own colour with the main colour switch', async () => {
    await applySettings(session.driver, { master: true });
    try {
      const framed = await frame(writeSolidPng(source('plain.png'), 40, 30, [37, 142, 201, 255]), 'plain-vaskel.png');
      expect([framed.width, framed.height]).toEqual([40, 32]);
      expect(distinctPixels(framed, 0, 0, 40, 32)).toEqual([key([37, 142, 201, 255])]);
    } finally {
      await applySettings(session.driver, DEFAULT_SETTINGS);
    }
  });

  it('fails a file that no longer decodes with "Image load failed" and writes nothing', async () => {
    const path = writeSolidPng(source('gone.png'), 40, 30, WHITE);
    await importFiles(session.driver, [path]);
    writeFileSync(path, 'plain text now');
    await recordConsoleErrors(session.driver);
    const folder = join(work, `export-${++exports}`);
    mkdirSync(folder);
    expect(await exportInto(session, folder)).toBe('Exported 0/1 images.');
    expect(readdirSync(folder)).toEqual([]);
    expect(await consoleErrors(session.driver)).toEqual(['Failed to process gone.png: Error: Image load failed']);
    await clearGallery(session);
  });

  it('fails a canvas beyond the area limit with "Canvas to blob failed" and writes nothing', async () => {
    // 20000 x 2 at a square ratio needs a 20000 x 20000 canvas: 400 million pixels.
    await applySettings(session.driver, { horizontal: ['1', '1'] });
    try {
      await importFiles(session.driver, [writeSolidPng(source('strip.png'), 20000, 2, WHITE)]);
      await recordConsoleErrors(session.driver);
      const folder = join(work, `export-${++exports}`);
      mkdirSync(folder);
      expect(await exportInto(session, folder)).toBe('Exported 0/1 images.');
      expect(readdirSync(folder)).toEqual([]);
      expect(await consoleErrors(session.driver)).toEqual(['Failed to process strip.png: Error: Canvas to blob failed']);
      await clearGallery(session);
    } finally {
      await applySettings(session.driver, DEFAULT_SETTINGS);
    }
  });

  it('blurs the background of a small photo like an exact Gaussian of 40 px, within 3 levels', async () => {
    const frameColor: Rgba = [51, 102, 204, 255];
    await applySettings(session.driver, { blur: true, hex: '#3366cc' });
    try {
      const image = gradientPhoto(200, 60);
      const framed = await frame(writePng(source('blurred.png'), image), 'blurred-vaskel.png');
      const expected = blurredFrameReference(image, frameColor);
      expect([framed.width, framed.height]).toEqual([expected.width, expected.height]);
      const worst = largestDifference(framed, expected);
      const where = JSON.stringify({ ...worst, framed: pixelAt(framed, worst.x, worst.y), expected: pixelAt(expected, worst.x, worst.y) });
      expect(worst.difference, where).toBeLessThanOrEqual(3);
    } finally {
      await applySettings(session.driver, DEFAULT_SETTINGS);
    }
  }, 180_000);

  it('gives a 24-megapixel photo a blurred frame too', async () => {
    await applySettings(session.driver, { blur: true });
    try {
      const image = gradientPhoto(6000, 4000);
      const framed = await frame(writePng(source('large.png'), image), 'large-vaskel.png');
      const g = geometry(6000, 4000);
      expect([framed.width, framed.height]).toEqual([g.width, g.height]);
      expect(containsAt(framed, image, 0, 400)).toBe(true);
      // A linear gradient keeps its values under a Gaussian blur, so far from the enlarged
      // image's edges the frame is the enlarged image there, darkened, under the 50 % black tint.
      const enlarged = enlargedCover(g.cw, g.ch, 6000, 4000);
      const plainTint = [0, 0, 0, 128].join(',');
      let worst = 0;
      let plain = 0;
      for (const y of [50, 150, 250, 350, 4450, 4550, 4650, 4750]) {
        for (let x = 300; x < 5700; x += 300) {
          const u = ((x + 0.5 - enlarged.x) / enlarged.width) * 6000;
          const v = ((y + 0.5 - enlarged.y) / enlarged.height) * 4000;
          const photoAt = pixelAt(image, Math.min(5999, Math.floor(u)), Math.min(3999, Math.floor(v)));
          const actual = pixelAt(framed, x, y);
          if (actual.join(',') === plainTint) plain++;
          expect(actual[3]).toBe(255);
          for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(actual[c] - photoAt[c] * 0.8 * 0.5));
        }
      }
      expect(plain).toBe(0);
      expect(worst).toBeLessThanOrEqual(3);
    } finally {
      await applySettings(session.driver, DEFAULT_SETTINGS);
    }
  }, 300_000);
});
