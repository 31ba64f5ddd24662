// Accessibility in the real web view: axe-core finds nothing serious or critical in any state of
// the page, and every control that real Tab key presses reach shows a focus ring on screen.
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, screenshotWindow, type AppSession } from '../harness/app.js';
import { seriousViolations } from '../harness/axe.js';
import { acknowledgeMessage, chooseFolder, pressKeys } from '../harness/gtk-dialogs.js';
import { gradientPhoto, pixelAt, readPng, writePng, type Bitmap } from '../harness/images.js';
import { click, importFiles, openSettings, overlayHidden, saveSettings, type Rect } from '../harness/page-ui.js';

// The ring's colour, --color-accent-active.
const RING = [168, 145, 247];
// How far out the ring may lie from the element: 2 px gap and 2 px width, and a little more.
const MARGIN = 6;

interface TabStop {
  label: string;
  rect: Rect;
}

// The focused element, named by its id, a card by its index.
async function focused(session: AppSession): Promise<TabStop> {
  return session.driver.executeScript(`
    const element = document.activeElement;
    const r = element.getBoundingClientRect();
    const label = element.id || (element.dataset.index !== undefined ? 'card ' + element.dataset.index : element.className);
    return { label, rect: { left: r.left, top: r.top, width: r.width, height: r.height } };`);
}

function ringPixels(shot: Bitmap, rect: Rect): number {
  let count = 0;
  const x0 = Math.max(0, Math.floor(rect.left - MARGIN));
  const y0 = Math.max(0, Math.floor(rect.top - MARGIN));
  const x1 = Math.min(shot.width, Math.ceil(rect.left + rect.width + MARGIN));
  const y1 = Math.min(shot.height, Math.ceil(rect.top + rect.height + MARGIN));
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const pixel = pixelAt(shot, x, y);
      if (RING.every((channel, c) => Math.abs(pixel[c] - channel) <= 12)) count++;
    }
  }
  return count;
}

describe('accessibility', () => {
  let session: AppSession;
  let work: string;
  let shots = 0;

  const shoot = async (): Promise<Bitmap> => {
    const path = join(work, `shot-${++shots}.png`);
    await screenshotWindow(session.sandbox, session.windowId, path);
    return readPng(path);
  };

  // Buttons and cards ease every property, the outline too: waits until the focused element's
  // transitions have ended and the next frame is drawn.
  async function ringSettled(): Promise<void> {
    await session.driver.wait(
      async () => session.driver.executeScript('return document.activeElement.getAnimations().length === 0'),
      5_000,
      'the focused element kept changing',
    );
    await session.driver.executeAsyncScript('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
  }

  // Presses Tab `count` times from `start` (by default from nothing focused) and, for each stop,
  // how many pixels of the ring colour surround it, with and without the keyboard focus there.
  async function tabStops(count: number, start = 'document.activeElement?.blur()'): Promise<Array<{ label: string; ring: number; before: number; perimeter: number }>> {
    await session.driver.executeScript(start);
    const unfocused = await shoot();
    const stops = [];
    for (let step = 0; step < count; step++) {
      const before = await focused(session);
      await pressKeys(session.sandbox, session.windowId, 'Tab');
      await session.driver.wait(async () => (await focused(session)).label !== before.label, 5_000, 'Tab did not move the focus');
      await ringSettled();
      const stop = await focused(session);
      const shot = await shoot();
      stops.push({
        label: stop.label,
        ring: ringPixels(shot, stop.rect),
        before: ringPixels(unfocused, stop.rect),
        perimeter: Math.round(2 * (stop.rect.width + stop.rect.height)),
      });
    }
    return stops;
  }

  function expectRings(stops: Awaited<ReturnType<typeof tabStops>>, exempt: string[] = []): void {
    for (const stop of stops.filter(({ label }) => !exempt.includes(label))) {
      expect(stop.ring, `${stop.label}: ${JSON.stringify(stop)}`).toBeGreaterThanOrEqual(stop.perimeter);
      expect(stop.before, `${stop.label}: ${JSON.stringify(stop)}`).toBeLessThan(stop.perimeter / 4);
    }
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-accessibility-'));
    mkdirSync(join(work, 'small'));
    for (const [index, name] of ['a', 'b', 'c'].entries()) writePng(join(work, 'small', `${name}.png`), gradientPhoto(40, 30, index));
    const large = writePng(join(work, 'large-1.png'), gradientPhoto(6000, 4000));
    copyFileSync(large, join(work, 'large-2.png'));
    session = await launchApp();
  }, 120_000);
  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('finds nothing serious on the empty page, whose controls all show a focus ring', async () => {
    expect(await seriousViolations(session.driver)).toEqual([]);
    const stops = await tabStops(8);
    expect(stops.map((stop) => stop.label)).toEqual([
      'menuBtn', 'win-minimize', 'win-close', 'selectAllBtn', 'clearBtn', 'batchBtn', 'exportSettingsBtn', 'dropzone',
    ]);
    expectRings(stops);
  });

  it('finds nothing serious in the gallery, whose cards and add-more card show a focus ring', async () => {
    await importFiles(session.driver, ['a', 'b', 'c'].map((name) => join(work, 'small', `${name}.png`)));
    expect(await seriousViolations(session.driver)).toEqual([]);
    const stops = await tabStops(11);
    expect(stops.slice(7).map((stop) => stop.label)).toEqual(['card 0', 'card 1', 'card 2', 'addMoreBtn']);
    expectRings(stops.slice(7));

    // Space rebuilds the gallery: the new card in the same place keeps the focus and its ring.
    await pressKeys(session.sandbox, session.windowId, 'shift+Tab', 'shift+Tab', 'space');
    await session.driver.wait(
      async () => session.driver.executeScript('return document.querySelector(\'[data-index="1"]\').classList.contains("selected")'),
      5_000,
      'Space did not select the card',
    );
    await ringSettled();
    const card = await focused(session);
    expect(card.label).toBe('card 1');
    expect(ringPixels(await shoot(), card.rect)).toBeGreaterThanOrEqual(Math.round(2 * (card.rect.width + card.rect.height)));
  });

  it('finds nothing serious in the settings dialog, whose controls show their focus', async () => {
    await openSettings(session.driver);
    expect(await seriousViolations(session.driver)).toEqual([]);
    const stops = await tabStops(9);
    const fields = ['input-vertical-w', 'input-vertical-h', 'input-horizontal-w', 'input-horizontal-h', 'frame-color-hex'];
    expect(stops.map((stop) => stop.label)).toEqual([
      ...fields.slice(0, 4), 'frame-color-swatch', 'frame-color-hex', 'check-master', 'check-blur', 'closeExportSettingsBtn',
    ]);
    expectRings(stops, fields);
    // The fields show their focus by the accent border.
    await session.driver.executeScript('document.getElementById("input-horizontal-w").focus()');
    await ringSettled();
    expect(await session.driver.executeScript('return getComputedStyle(document.activeElement).borderColor')).toBe('rgb(127, 90, 240)');
  });

  it('finds nothing serious with the colour picker open, whose sliders show a focus ring', async () => {
    await session.driver.executeScript('document.getElementById("frame-color-swatch").focus()');
    await pressKeys(session.sandbox, session.windowId, 'Return');
    await session.driver.wait(async () => !(await session.driver.executeScript('return document.getElementById("custom-color-picker").hidden')), 5_000);
    expect(await seriousViolations(session.driver)).toEqual([]);
    const stops = await tabStops(3, 'document.getElementById("frame-color-swatch").focus()');
    expect(stops.map((stop) => stop.label)).toEqual(['cp-saturation', 'cp-hue', 'cp-alpha']);
    expectRings(stops);
    // Leaving the picker closes it; the dialog closes with its button.
    await pressKeys(session.sandbox, session.windowId, 'Tab');
    await saveSettings(session.driver);
    expect(await session.driver.executeScript('return document.getElementById("custom-color-picker").hidden')).toBe(true);
  });

  it('finds nothing serious on the export overlay, whose Cancel button has the focus and its ring', async () => {
    await importFiles(session.driver, [join(work, 'large-1.png'), join(work, 'large-2.png')], 2, 300_000);
    await click(session.driver, 'selectAllBtn');
    const folder = join(work, 'export');
    mkdirSync(folder);
    await click(session.driver, 'batchBtn');
    await chooseFolder(session, folder);
    await session.driver.wait(
      async () => session.driver.executeScript('return document.activeElement.id === "loading-cancel"'),
      30_000,
      'the Cancel button did not take the focus',
    );
    expect(await seriousViolations(session.driver)).toEqual([]);
    // The ring shows once the keyboard is used.
    await pressKeys(session.sandbox, session.windowId, 'Tab');
    await ringSettled();
    const cancel = await focused(session);
    expect(cancel.label).toBe('loading-cancel');
    expect(ringPixels(await shoot(), cancel.rect)).toBeGreaterThanOrEqual(Math.round(2 * (cancel.rect.width + cancel.rect.height)));
    expect(await overlayHidden(session.driver)).toBe(false);

    await pressKeys(session.sandbox, session.windowId, 'Escape');
    expect(await acknowledgeMessage(session, 120_000)).toMatch(/^Export cancelled: [0-4] of 5 images written\.$/);
  }, 400_000);
});
