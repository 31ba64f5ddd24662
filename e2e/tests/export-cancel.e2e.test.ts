// Cancelling an export of large photos in the real app: the overlay's Cancel button, pressed with
// a real Escape key, stops the workers at once and leaves only complete files behind.
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { acknowledgeMessage, chooseFolder, pressKeys } from '../harness/gtk-dialogs.js';
import { containsAt, gradientPhoto, readPng, writePng, type Bitmap } from '../harness/images.js';
import { click, clickCard, exportInto, importFiles, overlayHidden } from '../harness/page-ui.js';
import { webProcessPid, workerThreads } from '../harness/web-process.js';
import { settle } from '../harness/window-system.js';

const PHOTOS = 5;

interface OverlayState {
  overlayHidden: boolean;
  cancelHidden: boolean;
}

// Notes the overlay's and its Cancel button's visibility at every change from now on.
async function recordCancelButton(session: AppSession): Promise<void> {
  await session.driver.executeScript(`
    const overlay = document.getElementById('loading-overlay');
    window.__cancelLog = [];
    const note = () => window.__cancelLog.push({
      overlayHidden: overlay.hidden,
      cancelHidden: document.getElementById('loading-cancel').hidden,
    });
    new MutationObserver(note).observe(overlay, { attributes: true, subtree: true, attributeFilter: ['hidden'] });`);
}

async function cancelButtonLog(session: AppSession): Promise<OverlayState[]> {
  return session.driver.executeScript('return window.__cancelLog');
}

async function pageText(session: AppSession, id: string): Promise<string> {
  return session.driver.executeScript('return document.getElementById(arguments[0]).textContent', id);
}

describe('cancelling an export', () => {
  let session: AppSession;
  let work: string;
  let photo: Bitmap;
  const names = Array.from({ length: PHOTOS }, (_, i) => `photo-${i + 1}`);

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-cancel-'));
    photo = gradientPhoto(6000, 4000);
    const first = writePng(join(work, `${names[0]}.png`), photo);
    for (const name of names.slice(1)) copyFileSync(first, join(work, `${name}.png`));
    session = await launchApp();
  }, 180_000);
  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('shows no Cancel button while images are imported', async () => {
    await recordCancelButton(session);
    await importFiles(session.driver, names.map((name) => join(work, `${name}.png`)), PHOTOS, 300_000);
    const log = await cancelButtonLog(session);
    expect(log.some((state) => !state.overlayHidden)).toBe(true);
    expect(log.every((state) => state.cancelHidden)).toBe(true);
  }, 320_000);

  it('stops at Escape: the workers end, only whole files are left and the alert tells how many', async () => {
    const folder = join(work, 'cancelled');
    mkdirSync(folder);
    await click(session.driver, 'selectAllBtn');
    await click(session.driver, 'batchBtn');
    await chooseFolder(session, folder);
    await session.driver.wait(
      async () => (await pageText(session, 'loading-progress')) === `1 / ${PHOTOS}`,
      300_000,
      'the first photo was not written',
    );
    expect(await session.driver.executeScript('return document.activeElement.id')).toBe('loading-cancel');
    const pid = webProcessPid(session.sandbox.display.name);
    const busyWorkers = workerThreads(pid);
    expect(busyWorkers.length).toBeGreaterThan(0);

    await pressKeys(session.sandbox, session.windowId, 'Escape');
    const message = await acknowledgeMessage(session, 120_000);
    const written = Number(/^Export cancelled: (\d) of 5 images written\.$/.exec(message)?.[1]);
    expect(message).toBe(`Export cancelled: ${written} of ${PHOTOS} images written.`);
    expect(written).toBeGreaterThanOrEqual(1);
    expect(written).toBeLessThan(PHOTOS);
    expect(await overlayHidden(session.driver)).toBe(true);
    expect(await pageText(session, 'loading-text')).toBe('Processing images...');

    // The workers that were framing are gone (terminated, not left to finish), and new ones wait.
    const after = await settle(
      async () => workerThreads(pid),
      (threads) => threads.length > 0 && threads.every((thread) => !busyWorkers.includes(thread)),
      30_000,
    );
    expect(after.filter((thread) => busyWorkers.includes(thread))).toEqual([]);
    expect(after.length).toBeGreaterThan(0);

    const expected = names.slice(0, written).map((name) => `${name}-vaskel.png`);
    expect(readdirSync(folder).sort()).toEqual(expected);
    for (const file of expected) {
      const framed = readPng(join(folder, file));
      expect([file, framed.width, framed.height]).toEqual([file, 6000, 4800]);
      expect(containsAt(framed, photo, 0, 400), file).toBe(true);
    }
  }, 600_000);

  it('exports again right after the cancel', async () => {
    const folder = join(work, 'again');
    mkdirSync(folder);
    await click(session.driver, 'selectAllBtn'); // none selected
    await clickCard(session.driver, PHOTOS - 1);
    expect(await exportInto(session, folder, 300_000)).toBe('Exported 1/1 images.');
    expect(readdirSync(folder)).toEqual([`${names[PHOTOS - 1]}-vaskel.png`]);
    const framed = readPng(join(folder, `${names[PHOTOS - 1]}-vaskel.png`));
    expect([framed.width, framed.height]).toEqual([6000, 4800]);
    expect(containsAt(framed, photo, 0, 400)).toBe(true);
  }, 600_000);
});
