// The export settings panel and the colour picker in the real app: what is set there through
// the UI changes the pixels that the export writes.
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, screenshotWindow, type AppSession } from '../harness/app.js';
import {
  containsAt,
  gradientPhoto,
  makeBitmap,
  pixelAt,
  pixelValues,
  readPng,
  distinctPixels,
  key,
  writePng,
  type Bitmap,
  type Rgba,
} from '../harness/images.js';
import {
  applySettings,
  click,
  clickCard,
  DEFAULT_SETTINGS,
  dragThrough,
  exportInto,
  importFiles,
  openSettings,
  rectOf,
  saveSettings,
} from '../harness/page-ui.js';
import { By } from 'selenium-webdriver';

interface Source {
  path: string;
  bitmap: Bitmap;
}

describe('export settings', () => {
  let session: AppSession;
  let work: string;
  let upright: Source;
  let landscape: Source;
  let exports = 0;

  const source = (name: string, bitmap: Bitmap): Source => ({ path: writePng(join(work, name), bitmap), bitmap });

  // Exports the whole gallery into a new folder; the framed images by output name.
  async function exportAll(): Promise<Record<string, Bitmap>> {
    const folder = join(work, `export-${++exports}`);
    mkdirSync(folder);
    const message = await exportInto(session, folder);
    const files = readdirSync(folder);
    expect(message).toBe(`Exported ${files.length}/${files.length} images.`);
    return Object.fromEntries(files.map((name) => [name, readPng(join(folder, name))]));
  }

  const field = async (id: string) => session.driver.findElement(By.id(id));
  const value = async (id: string) => (await field(id)).getAttribute('value');
  const style = async (id: string, property: string): Promise<string> =>
    session.driver.executeScript(`return getComputedStyle(document.getElementById(arguments[0]))[arguments[1]]`, id, property);

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-settings-'));
    upright = source('upright.png', gradientPhoto(30, 40, 1));
    landscape = source('landscape.png', gradientPhoto(40, 30, 2));
    session = await launchApp();
    await importFiles(session.driver, [upright.path, landscape.path]);
    // No selection: every export takes both images.
    await clickCard(session.driver, 0);
  });
  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('frames with the ratios typed in the panel, and falls back to the defaults for bad entries', async () => {
    await applySettings(session.driver, { vertical: ['1', '1'], horizontal: ['2', '1'] });
    let framed = await exportAll();
    expect([framed['upright-vaskel.png'].width, framed['upright-vaskel.png'].height]).toEqual([40, 40]);
    expect(containsAt(framed['upright-vaskel.png'], upright.bitmap, 5, 0)).toBe(true);
    expect([framed['landscape-vaskel.png'].width, framed['landscape-vaskel.png'].height]).toEqual([60, 30]);
    expect(containsAt(framed['landscape-vaskel.png'], landscape.bitmap, 10, 0)).toBe(true);

    await applySettings(session.driver, { vertical: ['3', ''], horizontal: ['0', '4'] });
    framed = await exportAll();
    expect([framed['upright-vaskel.png'].width, framed['upright-vaskel.png'].height]).toEqual([32, 40]);
    expect([framed['landscape-vaskel.png'].width, framed['landscape-vaskel.png'].height]).toEqual([40, 32]);
    // The bad entries stay in their fields.
    await openSettings(session.driver);
    expect([await value('input-vertical-w'), await value('input-vertical-h')]).toEqual(['3', '']);
    expect([await value('input-horizontal-w'), await value('input-horizontal-h')]).toEqual(['0', '4']);
    await saveSettings(session.driver);
    await applySettings(session.driver, DEFAULT_SETTINGS);
  });

  it('frames in the colour typed as six hex digits and ignores other entries', async () => {
    await applySettings(session.driver, { hex: '#12345' });
    expect(await style('frame-color-swatch', 'backgroundColor')).toBe('rgb(0, 0, 0)');
    await applySettings(session.driver, { hex: '#3366CC' });
    expect(await value('frame-color-hex')).toBe('#3366CC');
    expect(await style('frame-color-swatch', 'backgroundColor')).toBe('rgb(51, 102, 204)');
    const framed = await exportAll();
    expect(distinctPixels(framed['landscape-vaskel.png'], 0, 0, 40, 1)).toEqual([key([51, 102, 204, 255])]);
    expect(distinctPixels(framed['upright-vaskel.png'], 0, 0, 1, 40)).toEqual([key([51, 102, 204, 255])]);
  });

  it('lays a blurred copy of the image under a half tint of the colour with the blur switch', async () => {
    await applySettings(session.driver, { hex: '#3366cc', blur: true });
    const framed = await exportAll();
    const band = pixelValues(framed['landscape-vaskel.png'], 0, 0, 40, 1);
    // Not one flat colour, and not the tint alone.
    expect(band.size).toBeGreaterThan(1);
    expect(band.has('51,102,204,255')).toBe(false);
    expect(containsAt(framed['landscape-vaskel.png'], landscape.bitmap, 0, 1)).toBe(true);
    await applySettings(session.driver, { blur: false });
  });

  it("frames each image in its own average colour with the main colour switch, keeping the typed colour", async () => {
    const halves = source('halves.png', makeBitmap(40, 30, (x) => (x < 20 ? [255, 0, 0, 255] : [0, 0, 255, 255])));
    await importFiles(session.driver, [halves.path]);
    await applySettings(session.driver, { master: true });
    expect(await (await field('frame-color-hex')).isEnabled()).toBe(false);
    expect(await style('frame-color-hex', 'opacity')).toBe('0.5');
    expect(await style('frame-color-swatch', 'opacity')).toBe('0.5');
    let framed = await exportAll();
    expect(distinctPixels(framed['halves-vaskel.png'], 0, 0, 40, 1)).toEqual([key([128, 0, 128, 255])]);
    const uprightFrame = pixelAt(framed['upright-vaskel.png'], 0, 20);
    const average = averageColor(upright.bitmap);
    for (let c = 0; c < 3; c++) expect(Math.abs(uprightFrame[c] - average[c])).toBeLessThanOrEqual(1);

    await applySettings(session.driver, { master: false });
    expect(await value('frame-color-hex')).toBe('#3366cc');
    framed = await exportAll();
    expect(distinctPixels(framed['halves-vaskel.png'], 0, 0, 40, 1)).toEqual([key([51, 102, 204, 255])]);
  });

  it('takes the colour dragged in the picker: swatch, stored colour and exported pixels', async () => {
    await openSettings(session.driver);
    await click(session.driver, 'frame-color-swatch');
    const picker = await session.driver.findElement(By.id('custom-color-picker'));
    expect(await picker.isDisplayed()).toBe(true);
    const swatch = await rectOf(session.driver, '#frame-color-swatch');
    const placed = await rectOf(session.driver, '#custom-color-picker');
    // Below the swatch, or above it when the window leaves too little room (layout rounds).
    const below = swatch.top + swatch.height + 8;
    const innerHeight = await session.driver.executeScript<number>('return window.innerHeight');
    const top = swatch.top + swatch.height + 200 > innerHeight ? swatch.top - 200 : below;
    const where = JSON.stringify({ swatch, placed, innerHeight });
    expect(Math.abs(placed.left - swatch.left), where).toBeLessThan(1);
    expect(Math.abs(placed.top - top), where).toBeLessThan(1);

    // From the square's inside past its top-right corner: saturation 1, value 1, hue 0.
    const square = await rectOf(session.driver, '.cp-saturation');
    await dragThrough(session.driver, [
      [square.left + square.width / 2, square.top + square.height / 2],
      [square.left + square.width + 30, square.top - 30],
    ]);
    expect(await value('frame-color-hex')).toBe('#ff0000');
    expect(await style('frame-color-swatch', 'backgroundColor')).toBe('rgb(255, 0, 0)');

    // Releasing the drag outside the picker clicks outside it, which may have closed it.
    if (!(await picker.isDisplayed())) await click(session.driver, 'frame-color-swatch');
    // Half way along the alpha strip: alpha 128 of 255.
    const alpha = await rectOf(session.driver, '.cp-alpha');
    const x = halfAlphaX(alpha);
    await dragThrough(session.driver, [[x, alpha.top + alpha.height / 2]]);
    expect(await value('frame-color-hex')).toBe('#ff000080');
    expect(await picker.isDisplayed()).toBe(true);

    await saveSettings(session.driver);
    expect(await picker.isDisplayed()).toBe(false);
    const framed = await exportAll();
    expect(distinctPixels(framed['landscape-vaskel.png'], 0, 0, 40, 1)).toEqual([key([255, 0, 0, 128])]);
    expect(distinctPixels(framed['landscape-vaskel.png'], 0, 31, 40, 1)).toEqual([key([255, 0, 0, 128])]);

    // Dragging the hue strip alone keeps the picker's saturation, value and alpha.
    await openSettings(session.driver);
    await click(session.driver, 'frame-color-swatch');
    const hue = await rectOf(session.driver, '.cp-hue');
    await dragThrough(session.driver, [
      [hue.left + 2, hue.top + hue.height / 2],
      [hue.left + hue.width / 2, hue.top + hue.height / 2],
    ]);
    // Hue about 180 at full saturation and value: cyan, still at alpha 128.
    const [r, g, b, a] = String(await value('frame-color-hex')).match(/^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/)!
      .slice(1)
      .map((pair) => parseInt(pair, 16));
    expect(r).toBe(0);
    expect(Math.min(g, b)).toBeGreaterThanOrEqual(240);
    expect(Math.max(g, b)).toBe(255);
    expect(a).toBe(128);
    await saveSettings(session.driver);
  });

  it('shows the cards and the open panel in the window', async () => {
    await applySettings(session.driver, { hex: '#3366cc' });
    await openSettings(session.driver);
    const shots = process.env.VASKEL_SCREENSHOT_DIR ?? mkdtempSync(join(tmpdir(), 'vaskel-shot-'));
    const path = join(shots, 'settings-panel.png');
    try {
      await screenshotWindow(session.sandbox, session.windowId, path);
      const shot = readPng(path);
      expect([shot.width, shot.height]).toEqual([900, 600]);
      // The swatch on screen shows the frame colour.
      const swatch = await rectOf(session.driver, '#frame-color-swatch');
      const centre = pixelAt(shot, Math.round(swatch.left + swatch.width / 2), Math.round(swatch.top + swatch.height / 2));
      expect(centre).toEqual([51, 102, 204, 255]);
    } finally {
      await saveSettings(session.driver);
      if (!process.env.VASKEL_SCREENSHOT_DIR) rmSync(shots, { recursive: true, force: true });
    }
  });
});

// The x of the alpha strip where the picker computes an alpha of 128 / 255 (0.5 rounds up).
function halfAlphaX(strip: { left: number; width: number }): number {
  for (let x = Math.floor(strip.left); x <= strip.left + strip.width; x++) {
    const alpha = Math.min(Math.max(x - strip.left, 0), strip.width) / strip.width;
    if (Math.round(alpha * 255) === 128) return x;
  }
  throw new Error('no pixel of the alpha strip gives alpha 128');
}

function averageColor(bitmap: Bitmap): Rgba {
  const sum = [0, 0, 0];
  for (let i = 0; i < bitmap.data.length; i += 4) for (let c = 0; c < 3; c++) sum[c] += bitmap.data[i + c];
  const count = bitmap.width * bitmap.height;
  return [sum[0] / count, sum[1] / count, sum[2] / count, 255];
}
