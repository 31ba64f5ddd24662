// The framed preview in the real program: opened by real double-clicks on the gallery's cards,
// stepped and closed with real key presses and clicks, framed again by changes made in the real
// settings panel while it is open, and showing the pixels that the export writes, scaled down.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, Key, Origin, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { seriousViolations } from '../harness/axe.js';
import { distinctPixels, makeBitmap, readPng, writePng, type Bitmap } from '../harness/images.js';
import { acknowledgeMessage, chooseFolder, waitForDialog, FOLDER_CHOOSER_TITLE } from '../harness/gtk-dialogs.js';
import { actionBar, applySettings, click, DEFAULT_SETTINGS, exportInto, galleryCards, importFiles, openSettings, overlayHidden, saveSettings } from '../harness/page-ui.js';
import {
  doubleClickCard,
  meanDifferences,
  pressKey,
  pressShiftTab,
  previewPixels,
  previewState,
  shrinkByArea,
  waitForPreviewClosed,
  waitForPreviewPhoto,
} from '../harness/preview.js';

// A photo with smooth gradients, waves and sharp edges, as a JPEG coded by libjpeg-turbo.
function photoJpeg(path: string, width: number, height: number): string {
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0, at = 0; y < height; y++) {
    for (let x = 0; x < width; x++, at += 3) {
      rgb[at] = 20 + (220 * x) / width;
      rgb[at + 1] = 128 + 90 * Math.sin((x * 40) / width) * Math.cos((y * 21) / height);
      rgb[at + 2] = x > width / 2 && y > height / 3 ? 200 : (230 * y) / height;
    }
  }
  const ppm = `${path}.ppm`;
  writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
  execFileSync('cjpeg', ['-quality', '90', '-outfile', path, ppm]);
  rmSync(ppm);
  return path;
}

interface Photo {
  path: string;
  name: string;
  exported: string;
  size: string;
}

// What a double-click leaves: which cards are selected, and the action bar.
async function selection(driver: WebDriver): Promise<unknown> {
  return { cards: (await galleryCards(driver)).map((card) => card.selected), bar: await actionBar(driver) };
}

async function focusedId(driver: WebDriver): Promise<string> {
  return (await previewState(driver)).focused;
}

describe('framed preview', () => {
  let session: AppSession;
  let driver: WebDriver;
  let work: string;
  let photos: Photo[];
  let exports = 0;

  async function open(index: number): Promise<void> {
    await doubleClickCard(driver, index);
    await waitForPreviewPhoto(driver, photos[index].name);
  }

  async function closeWithEscape(): Promise<void> {
    await pressKey(driver, Key.ESCAPE);
    await waitForPreviewClosed(driver);
  }

  // Exports the whole gallery into a new folder; the written files by name.
  async function exportAll(): Promise<string> {
    const folder = join(work, `export-${++exports}`);
    mkdirSync(folder);
    await click(driver, 'selectAllBtn');
    expect(await exportInto(session, folder, 120_000)).toBe(`Exported ${photos.length}/${photos.length} images.`);
    await click(driver, 'selectAllBtn');
    return folder;
  }

  // Each photo's preview against its exported file shrunk by area to the preview's size.
  async function previewAgainstExport(folder: string): Promise<Record<string, number[]>> {
    const differences: Record<string, number[]> = {};
    for (const [index, photo] of photos.entries()) {
      await open(index);
      const preview = await previewPixels(driver);
      await closeWithEscape();
      const exported = readPng(join(folder, photo.exported));
      differences[photo.name] = meanDifferences(preview, shrinkByArea(exported, preview.width, preview.height));
    }
    return differences;
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-preview-'));
    // A hole of transparent pixels shows the frame through the photo.
    const drawing = join(work, 'drawing.svg');
    writeFileSync(
      drawing,
      '<svg xmlns="http://www.w3.org/2000/svg" width="500" height="300"><rect width="500" height="300" fill="#e0b040"/>' +
        '<circle cx="250" cy="150" r="110" fill="#2060a0"/><rect x="40" y="40" width="120" height="60" fill="#c03030"/></svg>',
    );
    const holed = makeBitmap(320, 200, (x, y) =>
      (x - 160) ** 2 + (y - 100) ** 2 < 50 ** 2 ? [0, 0, 0, 0] : [40 + ((x * 5) % 200), 90 + (y % 120), 200 - ((x + y) % 150), 255],
    );
    photos = [
      // Its preview comes from the JPEG's block averages.
      { path: photoJpeg(join(work, 'large.jpg'), 6000, 4000), name: 'large.jpg', exported: 'large-vaskel.png', size: '6000 x 4800 px' },
      // Decoded whole and reduced.
      { path: photoJpeg(join(work, 'medium.jpg'), 1200, 1600), name: 'medium.jpg', exported: 'medium-vaskel.png', size: '1280 x 1600 px' },
      // Shown at its own size.
      { path: writePng(join(work, 'holed.png'), holed), name: 'holed.png', exported: 'holed-vaskel.png', size: '320 x 256 px' },
      // Decoded by the page: the worker does not read SVG.
      { path: drawing, name: 'drawing.svg', exported: 'drawing-vaskel.png', size: '500 x 400 px' },
    ];
    session = await launchApp();
    driver = session.driver;
    await importFiles(driver, photos.map((photo) => photo.path));
  }, 180_000);

  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('opens with a double-click on a card as a labelled modal dialog, the selection as it was', async () => {
    const titles: string[] = await driver.executeScript("return [...document.querySelectorAll('#gallery .gallery-card')].map((card) => card.title)");
    expect(titles).toEqual(photos.map(() => 'Double-click or press Enter to preview'));
    const before = await selection(driver);
    expect(before).toEqual({ cards: [true, false, false, false], bar: { selectionCount: '1 images selected', selectAll: 'Select All', batch: 'Export (1)' } });

    await doubleClickCard(driver, 1);
    const state = await waitForPreviewPhoto(driver, 'medium.jpg');
    expect(state).toMatchObject({ size: '1280 x 1600 px', position: '2 / 4', status: '' });
    expect(await selection(driver)).toEqual(before);

    const dialog = await driver.executeScript(`
      const dialog = document.getElementById('preview-dialog');
      const frame = document.getElementById('preview-frame').getBoundingClientRect();
      const canvas = document.getElementById('preview-canvas').getBoundingClientRect();
      return {
        role: dialog.getAttribute('role'),
        modal: dialog.getAttribute('aria-modal'),
        name: document.getElementById(dialog.getAttribute('aria-labelledby')).textContent,
        description: document.getElementById(dialog.getAttribute('aria-describedby')).textContent,
        focusInside: dialog.contains(document.activeElement),
        // The framed photo fills its area on one side and fits on the other.
        fills: Math.abs(canvas.height - frame.height) < 1 || Math.abs(canvas.width - frame.width) < 1,
        fits: canvas.width <= frame.width + 0.5 && canvas.height <= frame.height + 0.5,
        ratio: canvas.width / canvas.height,
      };`);
    expect(dialog).toMatchObject({ role: 'dialog', modal: 'true', name: 'medium.jpg', description: '1280 x 1600 px', focusInside: true, fills: true, fits: true });
    expect((dialog as { ratio: number }).ratio).toBeCloseTo(1280 / 1600, 2);
    expect(await seriousViolations(driver)).toEqual([]);
    await closeWithEscape();
  });

  it('steps with the arrow keys and its buttons, and closes with Escape, its close button and a click on the backdrop', async () => {
    const before = await selection(driver);
    await open(1);
    const shown = async () => {
      const { title, size, position } = await previewState(driver);
      return `${title} ${size} ${position}`;
    };
    await pressKey(driver, Key.ARROW_RIGHT);
    await waitForPreviewPhoto(driver, 'holed.png');
    expect(await shown()).toBe('holed.png 320 x 256 px 3 / 4');
    await pressKey(driver, Key.ARROW_RIGHT);
    await waitForPreviewPhoto(driver, 'drawing.svg');
    expect(await shown()).toBe('drawing.svg 500 x 400 px 4 / 4');
    // Past the last photo comes the first.
    await pressKey(driver, Key.ARROW_RIGHT);
    await waitForPreviewPhoto(driver, 'large.jpg');
    expect(await shown()).toBe('large.jpg 6000 x 4800 px 1 / 4');
    await pressKey(driver, Key.ARROW_LEFT);
    await waitForPreviewPhoto(driver, 'drawing.svg');
    await pressKey(driver, Key.ARROW_LEFT);
    await waitForPreviewPhoto(driver, 'holed.png');
    await click(driver, 'previewPrevBtn');
    await waitForPreviewPhoto(driver, 'medium.jpg');
    await click(driver, 'previewNextBtn');
    await waitForPreviewPhoto(driver, 'holed.png');

    // The focus goes back to the card of the photo shown last, when cards take the focus.
    await closeWithEscape();
    const focusable: boolean = await driver.executeScript("return document.querySelector('#gallery .gallery-card').tabIndex >= 0");
    const focused: string = await driver.executeScript("return document.activeElement.dataset.index ?? document.activeElement.tagName.toLowerCase()");
    expect(focused).toBe(focusable ? '2' : 'body');

    await open(0);
    await click(driver, 'previewCloseBtn');
    await waitForPreviewClosed(driver);

    await open(0);
    const { width, height } = (await driver.executeScript('return { width: innerWidth, height: innerHeight }')) as { width: number; height: number };
    await driver.actions({ async: true }).move({ origin: Origin.VIEWPORT, x: Math.round(width / 2), y: height - 6 }).click().perform();
    await waitForPreviewClosed(driver);
    expect(await selection(driver)).toEqual(before);
  });

  it('keeps Tab inside the preview, going round its buttons and the export settings button above it', async () => {
    await open(0);
    const ring: string[] = [];
    for (let press = 0; press < 5; press++) {
      await pressKey(driver, Key.TAB);
      ring.push(await focusedId(driver));
    }
    expect(ring).toEqual(['previewCloseBtn', 'previewPrevBtn', 'previewNextBtn', 'exportSettingsBtn', 'previewCloseBtn']);
    await pressShiftTab(driver);
    expect(await focusedId(driver)).toBe('exportSettingsBtn');
    const onTop = await driver.executeScript(`
      const button = document.getElementById('exportSettingsBtn');
      const box = button.getBoundingClientRect();
      return button.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));`);
    expect(onTop).toBe(true);
    await closeWithEscape();
  });

  it('opens with Enter on a focused card', async (context) => {
    const focusable: boolean = await driver.executeScript("return document.querySelector('#gallery .gallery-card').tabIndex >= 0");
    if (!focusable) context.skip('cards do not take the keyboard focus');
    const card = await driver.findElement(By.css('#gallery .gallery-card[data-index="2"]'));
    await driver.executeScript('arguments[0].focus()', card);
    await pressKey(driver, Key.ENTER);
    await waitForPreviewPhoto(driver, 'holed.png');
    await closeWithEscape();
  });

  it('frames again when the settings change in the panel while it is open', async () => {
    await open(0);
    const solid = await previewPixels(driver);
    // The band above the photo: the frame.
    expect(distinctPixels(solid, 0, 0, solid.width, 20)).toEqual(['0,0,0,255']);

    await applySettings(driver, { blur: true, hex: '#3366cc' });
    expect((await previewState(driver)).open).toBe(true);
    let blurred = solid;
    await driver.wait(
      async () => {
        blurred = await previewPixels(driver);
        return distinctPixels(blurred, 0, 0, blurred.width, 20).length > 1;
      },
      10_000,
      'the preview was not framed again with the blurred background',
    );
    expect(distinctPixels(blurred, 0, 0, blurred.width, 20)).not.toContain('0,0,0,255');
    expect((await previewState(driver)).title).toBe('large.jpg');

    // Keys go to the panel while it is open over the preview.
    await openSettings(driver);
    await pressKey(driver, Key.ESCAPE);
    expect((await previewState(driver)).open).toBe(true);
    await saveSettings(driver);
    await closeWithEscape();
  });

  it('closes when an export started before it opened (the folder chooser leaves the gallery usable) begins writing', async () => {
    const folder = join(work, `export-${++exports}`);
    mkdirSync(folder);
    await click(driver, 'batchBtn');
    await waitForDialog(session, FOLDER_CHOOSER_TITLE);
    await open(2);
    await chooseFolder(session, folder);
    expect(await acknowledgeMessage(session, 60_000)).toBe('Exported 1/1 images.');
    await driver.wait(() => overlayHidden(driver), 10_000, 'the overlay stayed up');
    expect((await previewState(driver)).open).toBe(false);
  });

  it.each([
    ['a blurred background under a tint of the colour', { blur: true, hex: '#3366cc' }],
    ["each photo's own average colour", { master: true }],
  ])('shows the pixels that the export writes, scaled down, within 3 levels: %s', async (_case, settings) => {
    await applySettings(driver, DEFAULT_SETTINGS);
    await applySettings(driver, settings);
    try {
      const differences = await previewAgainstExport(await exportAll());
      console.log('mean differences (red, green, blue, alpha):', JSON.stringify(differences));
      for (const [name, channels] of Object.entries(differences)) {
        for (const difference of channels) expect(difference, name).toBeLessThanOrEqual(3);
      }
    } finally {
      await applySettings(driver, DEFAULT_SETTINGS);
    }
  }, 300_000);
});

describe('framed preview of photos that the export cannot frame', () => {
  let session: AppSession;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-preview-failing-'));
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('says why in place of the photo', async () => {
    const { driver } = session;
    // 20000 x 2 at 5:4 needs a canvas of 20000 x 16000: more pixels than a canvas holds.
    const strip = writePng(join(work, 'strip.png'), makeBitmap(20000, 2, () => [200, 200, 200, 255]));
    const gone = writePng(join(work, 'gone.png'), makeBitmap(40, 30, () => [20, 90, 160, 255]));
    await importFiles(driver, [strip, gone]);
    writeFileSync(gone, 'plain text now');
    const statusOf = async (index: number) => {
      await doubleClickCard(driver, index);
      let state = await previewState(driver);
      await driver.wait(async () => {
        state = await previewState(driver);
        return state.status !== '' && !state.busy;
      }, 20_000, `the preview of card ${index} gave no reason`);
      await pressKey(driver, Key.ESCAPE);
      await waitForPreviewClosed(driver);
      return state.status;
    };
    expect(await statusOf(0)).toBe('The framed photo would be too large to export.');
    expect(await statusOf(1)).toBe('This photo cannot be read, and cannot be exported either.');
  });
});
