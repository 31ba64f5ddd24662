// Dropping files from another program: real drags through the X server from a separate GTK
// program that offers the files as a URI list, as a file manager does (or text, as an editor does).
//
// The app runs without WebDriver here: the web engine hands every file chooser of a web view under
// automation to the automation session, which would hide the shell's own answer to it. So what
// the app shows is compared, pixel for pixel (past the noise of antialiased edges), with what the
// same app showed under WebDriver: the empty page, its drop zone in its dragover state, and the
// gallery after the same files were chosen through the file input (the cards, their names and
// thumbnails, the first one selected, the action bar).
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, startSandbox, type Sandbox } from '../harness/app.js';
import { processEnded, startAppProcess, waitFor, type AppProcess } from '../harness/app-process.js';
import { dragAndDrop, startDragSource, type Offer } from '../harness/file-drag.js';
import { containsAt, gradientPhoto, readPng, writePng, type Bitmap } from '../harness/images.js';
import {
  acknowledgeMessage,
  chooseFolder,
  dialogAppears,
  dismissDialog,
  FILE_CHOOSER_TITLE,
  type AppWindow,
} from '../harness/gtk-dialogs.js';
import { actionBar, galleryCards, importFiles, rectOf, type Rect } from '../harness/page-ui.js';
import { differingPixels, keepsLook, settledPicture, waitForLook } from '../harness/window-look.js';
import { moveWindow, pointerTo, windowGeometry, type Point } from '../harness/window-system.js';

interface Reference {
  rects: Record<'dropzone' | 'topbar' | 'selectAll' | 'batch', Rect>;
  empty: Bitmap;
  dragover: Bitmap;
  imported: Bitmap;
}

describe('dropping files from another program', () => {
  let sandbox: Sandbox;
  let work: string;
  let photos: { landscape: Bitmap; upright: Bitmap };
  let dropped: string[];
  let reference: Reference;
  let app: AppProcess;
  let window: AppWindow;

  // Moves the pointer off the window, so that nothing shows its hover state.
  const pointerAway = () => pointerTo(sandbox, { x: 1599, y: 999 });

  async function measureReference(): Promise<Reference> {
    const session = await launchApp(sandbox);
    const pid = session.appPid();
    try {
      const { driver } = session;
      const rects = {
        dropzone: await rectOf(driver, '#dropzone'),
        topbar: await rectOf(driver, '.topbar'),
        selectAll: await rectOf(driver, '#selectAllBtn'),
        batch: await rectOf(driver, '#batchBtn'),
      };
      await pointerAway();
      const empty = await settledPicture(sandbox, session.windowId);
      await driver.executeScript("document.getElementById('dropzone').classList.add('dragover')");
      const dragover = await settledPicture(sandbox, session.windowId);
      await driver.executeScript("document.getElementById('dropzone').classList.remove('dragover')");

      await importFiles(driver, dropped, 2);
      const cards = await galleryCards(driver);
      expect(cards.map(({ name, selected }) => ({ name, selected }))).toEqual([
        { name: 'holiday.photo', selected: true },
        { name: 'portrait', selected: false },
      ]);
      expect(await actionBar(driver)).toEqual({
        selectionCount: '1 images selected',
        selectAll: 'Select All',
        batch: 'Export (1)',
      });
      const imported = await settledPicture(sandbox, session.windowId);
      return { rects, empty, dragover, imported };
    } finally {
      await session.close();
      // Its window is gone before the next instance's window is looked for.
      await waitFor('the reference app to end', async () => processEnded(pid) || undefined, 20_000);
    }
  }

  async function screenPoint(rect: Rect, at: Point = { x: 0.5, y: 0.5 }): Promise<Point> {
    const origin = await windowGeometry(sandbox, app.windowId);
    return {
      x: Math.round(origin.x + rect.left + rect.width * at.x),
      y: Math.round(origin.y + rect.top + rect.height * at.y),
    };
  }

  // Where drops on the drop zone land: within the zone itself, clear of the texts inside it.
  const ZONE_SPOT: Point = { x: 0.15, y: 0.5 };

  async function drag(offer: Offer, target: Point, answer: string, whileOver?: () => Promise<void>) {
    const source = await startDragSource(sandbox, app.windowId, offer);
    try {
      return await dragAndDrop(sandbox, source, target, answer, whileOver);
    } finally {
      await source.close();
      await pointerAway();
    }
  }

  async function click(rect: Rect): Promise<void> {
    await pointerTo(sandbox, await screenPoint(rect));
    await sandbox.x('xdotool', 'click', '1');
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-file-drop-'));
    mkdirSync(join(work, 'sources'));
    photos = { landscape: gradientPhoto(40, 30, 0), upright: gradientPhoto(30, 40, 1) };
    dropped = [
      writePng(join(work, 'sources/holiday.photo.png'), photos.landscape),
      join(work, 'sources/notes.txt'),
      writePng(join(work, 'sources/portrait.png'), photos.upright),
    ];
    writeFileSync(dropped[1], 'not an image\n');
    sandbox = await startSandbox();
    reference = await measureReference();
    app = await startAppProcess(sandbox);
    window = { sandbox, windowId: app.windowId };
    // At the left edge, with room for the drag source beside it.
    await moveWindow(sandbox, app.windowId, { x: 0, y: 0 });
    await pointerAway();
    expect(await waitForLook(sandbox, app.windowId, reference.empty), 'the app shows its empty page').toBe(0);
  });
  afterAll(async () => {
    await sandbox?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  // Long enough for an import or a new page to show, had the drop started one.
  const AFTER_DROP_MS = 2_000;

  it('refuses files dropped on the top bar: the no-drop cursor, and the page stays as it was', async () => {
    const outcome = await drag({ files: dropped }, await screenPoint(reference.rects.topbar), 'none');
    expect(outcome).toMatch(/^failed /);
    expect(await keepsLook(sandbox, app.windowId, reference.empty, AFTER_DROP_MS)).toBe(0);
  });

  it.each<[string, Offer]>([
    ['text', { text: 'holiday.photo.png' }],
    ['a link', { links: ['https://example.com/holiday.png'] }],
  ])('does nothing with %s dropped on the drop zone', async (_what, offer) => {
    const outcome = await drag(offer, await screenPoint(reference.rects.dropzone, ZONE_SPOT), 'copy');
    expect(outcome).toBe('end copy');
    expect(await keepsLook(sandbox, app.windowId, reference.empty, AFTER_DROP_MS)).toBe(0);
  });

  it('still opens the file chooser on a click on the drop zone after those drops', async () => {
    await click(reference.rects.dropzone);
    expect(await dialogAppears(window, FILE_CHOOSER_TITLE, 10_000)).toBe(true);
    await dismissDialog(window, FILE_CHOOSER_TITLE);
    await pointerAway();
    expect(await waitForLook(sandbox, app.windowId, reference.empty, undefined, 2_000)).toBe(0);
  });

  it('imports the images dropped on the drop zone as the file input imports them', async () => {
    const zone = reference.rects.dropzone;
    // The right part of the zone, clear of the pointer and the drag icon beside it.
    const clearOfPointer: Rect = { ...zone, left: zone.left + zone.width * 0.4, width: zone.width * 0.6 };
    expect(differingPixels(reference.dragover, reference.empty, clearOfPointer)).toBeGreaterThan(0);
    let hoverDiffers = -1;
    const outcome = await drag({ files: dropped }, await screenPoint(zone, ZONE_SPOT), 'copy', async () => {
      hoverDiffers = await waitForLook(sandbox, app.windowId, reference.dragover, clearOfPointer);
    });
    expect(hoverDiffers, 'the drop zone shows its dragover state while the files are over it').toBe(0);
    expect(outcome).toBe('end copy');
    expect(await waitForLook(sandbox, app.windowId, reference.imported, undefined, 30_000)).toBe(0);
  });

  it('exports the dropped images through the folder chooser', async () => {
    await click(reference.rects.selectAll);
    await click(reference.rects.batch);
    const folder = join(work, 'export');
    mkdirSync(folder);
    await chooseFolder(window, folder);
    expect(await acknowledgeMessage(window, 60_000)).toBe('Exported 2/2 images.');

    expect(readdirSync(folder).sort()).toEqual(['holiday.photo-vaskel.png', 'portrait-vaskel.png']);
    expect(containsAt(readPng(join(folder, 'holiday.photo-vaskel.png')), photos.landscape, 0, 1)).toBe(true);
    expect(containsAt(readPng(join(folder, 'portrait-vaskel.png')), photos.upright, 1, 0)).toBe(true);
  });
});
