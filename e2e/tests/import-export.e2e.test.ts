// Importing images into the gallery, selecting, clearing and exporting them, through the real UI
// of the app under Xvfb: WebDriver for the page, real key presses for the GTK dialogs.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import {
  containsAt,
  distinctPixels,
  gradientPhoto,
  key,
  nearestColour,
  pixelAt,
  readPng,
  writePng,
  type Bitmap,
  type Rgba,
} from '../harness/images.js';
import {
  answerMessageBox,
  cancelFolderChooser,
  dialogAppears,
  FOLDER_CHOOSER_TITLE,
  readMessageBox,
} from '../harness/gtk-dialogs.js';
import {
  actionBar,
  click,
  clickCard,
  clearGallery,
  consoleErrors,
  droppedFile,
  dropFiles,
  exportInto,
  galleryCards,
  importFiles,
  overlayLog,
  recordConsoleErrors,
  recordOverlay,
  waitForCards,
} from '../harness/page-ui.js';

const BLACK: Rgba = [0, 0, 0, 255];

// Every file and folder below `root`, with its size.
function listTree(root: string): string[] {
  return readdirSync(root, { recursive: true, encoding: 'utf8' })
    .map((path) => `${path} ${statSync(join(root, path)).size}`)
    .sort();
}

interface Photo {
  path: string;
  bitmap: Bitmap;
}

describe('import, gallery and export', () => {
  let session: AppSession;
  let work: string;
  let photos: Record<'landscape' | 'upright' | 'square', Photo>;
  let folderCount = 0;

  // A new, empty export folder.
  const exportFolder = (): string => {
    const folder = join(work, `export-${++folderCount}`);
    mkdirSync(folder);
    return folder;
  };

  const photo = (name: string, width: number, height: number, seed: number): Photo => {
    const bitmap = gradientPhoto(width, height, seed);
    return { path: writePng(join(work, name), bitmap), bitmap };
  };

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-import-export-'));
    mkdirSync(join(work, 'sources'));
    photos = {
      landscape: photo('sources/holiday.photo.png', 40, 30, 0),
      upright: photo('sources/portrait.png', 30, 40, 1),
      square: photo('sources/square.png', 40, 40, 2),
    };
    writeFileSync(join(work, 'sources/notes.txt'), 'not an image\n');
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('alerts "No files selected." for an empty gallery, without a folder chooser or overlay', async () => {
    await recordOverlay(session.driver);
    await click(session.driver, 'batchBtn');
    const box = await readMessageBox(session);
    expect(box.texts).toEqual(['Vaskel Creator Studio', 'No files selected.']);
    await answerMessageBox(session, box.id, 'ok');
    expect(await dialogAppears(session, FOLDER_CHOOSER_TITLE, 1_000)).toBe(false);
    expect(await overlayLog(session.driver)).toEqual([]);
  });

  it('imports the three dropped photos and leaves the text file out', async () => {
    await recordOverlay(session.driver);
    await dropFiles(session.driver, [
      droppedFile(photos.landscape.path, 'image/png'),
      droppedFile(join(work, 'sources/notes.txt'), 'text/plain'),
      droppedFile(photos.upright.path, 'image/png'),
      droppedFile(photos.square.path, 'image/png'),
    ]);
    await waitForCards(session.driver, 3);

    const log = await overlayLog(session.driver);
    const progress = log.map((entry) => entry.progress).filter((text, i, all) => text !== all[i - 1]);
    expect(progress[0]).toBe('0 / 3');
    expect(progress.at(-1)).toBe('3 / 3');
    expect(log.some((entry) => !entry.hidden)).toBe(true);
    expect(log.at(-1)?.hidden).toBe(true);

    const cards = await galleryCards(session.driver);
    expect(cards.map(({ name, selected, width, height }) => ({ name, selected, width, height }))).toEqual([
      { name: 'holiday.photo', selected: true, width: 40, height: 30 },
      { name: 'portrait', selected: false, width: 30, height: 40 },
      { name: 'square', selected: false, width: 40, height: 40 },
    ]);
    for (const card of cards) expect(card.src).toMatch(/^data:image\/jpeg;base64,/);
    expect(await actionBar(session.driver)).toEqual({
      selectionCount: '1 images selected',
      selectAll: 'Select All',
      batch: 'Export (1)',
    });
  });

  it('selects all images and then none', async () => {
    await click(session.driver, 'selectAllBtn');
    expect(await actionBar(session.driver)).toEqual({
      selectionCount: '3 images selected',
      selectAll: 'Select None',
      batch: 'Export (3)',
    });
    expect((await galleryCards(session.driver)).map((card) => card.selected)).toEqual([true, true, true]);

    await click(session.driver, 'selectAllBtn');
    expect(await actionBar(session.driver)).toEqual({
      selectionCount: '0 images selected',
      selectAll: 'Select All',
      batch: 'Export All',
    });
    expect((await galleryCards(session.driver)).map((card) => card.selected)).toEqual([false, false, false]);
  });

  it('exports every image when none is selected, framed at full size, and reports 3/3', async () => {
    const folder = exportFolder();
    await recordOverlay(session.driver);
    expect(await exportInto(session, folder)).toBe('Exported 3/3 images.');

    expect(readdirSync(folder).sort()).toEqual(['holiday.photo-vaskel.png', 'portrait-vaskel.png', 'square-vaskel.png']);
    const expected = [
      { file: 'holiday.photo-vaskel.png', source: photos.landscape, width: 40, height: 32, x: 0, y: 1 },
      { file: 'portrait-vaskel.png', source: photos.upright, width: 32, height: 40, x: 1, y: 0 },
      { file: 'square-vaskel.png', source: photos.square, width: 50, height: 40, x: 5, y: 0 },
    ];
    for (const { file, source, width, height, x, y } of expected) {
      const framed = readPng(join(folder, file));
      expect({ file, width: framed.width, height: framed.height }).toEqual({ file, width, height });
      expect(containsAt(framed, source.bitmap, x, y), file).toBe(true);
      // The frame around the image is the default solid black.
      expect(distinctPixels(framed, 0, 0, x || width, y || height), file).toEqual([key(BLACK)]);
    }
    const progress = (await overlayLog(session.driver)).map((entry) => entry.progress);
    expect(progress).toContain('0 / 3');
    expect(progress).toContain('3 / 3');
  });

  it('exports the selected images in the order they were selected', async () => {
    await clickCard(session.driver, 2);
    await clickCard(session.driver, 0);
    expect((await actionBar(session.driver)).batch).toBe('Export (2)');
    const folder = exportFolder();
    expect(await exportInto(session, folder)).toBe('Exported 2/2 images.');

    expect(readdirSync(folder).sort()).toEqual(['holiday.photo-vaskel.png', 'square-vaskel.png']);
    const written = (name: string) => statSync(join(folder, name), { bigint: true }).mtimeNs;
    expect(written('square-vaskel.png')).toBeLessThan(written('holiday.photo-vaskel.png'));
  });

  it('writes nothing and shows no overlay when the folder chooser is cancelled', async () => {
    const before = [listTree(work), listTree(session.sandbox.home).filter((path) => path.endsWith('.png'))];
    await recordOverlay(session.driver);
    await click(session.driver, 'batchBtn');
    await cancelFolderChooser(session);
    expect(await dialogAppears(session, 'Vaskel Creator Studio', 1_000)).toBe(false);
    expect([listTree(work), listTree(session.sandbox.home).filter((path) => path.endsWith('.png'))]).toEqual(before);
    const log = await overlayLog(session.driver);
    expect(log.every((entry) => entry.hidden)).toBe(true);
    expect(await session.driver.executeScript("return document.getElementById('loading-text').textContent")).toBe(
      'Processing images...',
    );
  });

  it('clears only after the confirmation box is confirmed', async () => {
    await click(session.driver, 'clearBtn');
    const cancelled = await readMessageBox(session);
    expect(cancelled.texts).toEqual(['Vaskel Creator Studio', 'Are you sure you want to clear all images?']);
    // Nothing is cleared while the box is open.
    expect((await galleryCards(session.driver)).length).toBe(3);
    await answerMessageBox(session, cancelled.id, 'escape');
    await waitForCards(session.driver, 3);

    await clearGallery(session);
    expect(await session.driver.executeScript("return document.getElementById('dropzone').style.display")).toBe('flex');
    expect(await actionBar(session.driver)).toEqual({
      selectionCount: '0 images selected',
      selectAll: 'Select All',
      batch: 'Export All',
    });
  });

  it('counts an image that can no longer be decoded as failed: "Exported 2/3 images."', async () => {
    const sources = [photo('first.png', 40, 30, 3), photo('second.png', 40, 30, 4), photo('third.png', 40, 30, 5)];
    await importFiles(session.driver, sources.map((source) => source.path));
    await clickCard(session.driver, 0); // no selection: export all
    // The file changed on disk after the import.
    writeFileSync(sources[1].path, 'no longer an image');
    await recordOverlay(session.driver);
    await recordConsoleErrors(session.driver);
    const folder = exportFolder();
    expect(await exportInto(session, folder)).toBe('Exported 2/3 images.');

    expect(readdirSync(folder).sort()).toEqual(['first-vaskel.png', 'third-vaskel.png']);
    const progress = (await overlayLog(session.driver)).map((entry) => entry.progress).filter(Boolean);
    expect(progress.at(-1)).toBe('2 / 3');
    expect(progress).not.toContain('3 / 3');
    expect(await consoleErrors(session.driver)).toEqual(['Failed to process second.png: Error: Image load failed']);
    await clearGallery(session);
  });

  it('refuses ".hidden.jpg" as a failed file and replaces a file that lay in the folder before', async () => {
    const names = ['.hidden.jpg', 'same.png', 'same.jpeg'];
    const sources = names.map((name, seed) => photo(name, 40, 30, 6 + seed));
    await importFiles(session.driver, sources.map((source) => source.path));
    await clickCard(session.driver, 0);
    const folder = exportFolder();
    writeFileSync(join(folder, 'same-vaskel.png'), 'an older file');
    await recordConsoleErrors(session.driver);
    expect(await exportInto(session, folder)).toBe('Exported 2/3 images.');

    // The first source of the name replaces the older file; the second takes the next number.
    expect(readdirSync(folder).sort()).toEqual(['same-vaskel-2.png', 'same-vaskel.png']);
    expect(containsAt(readPng(join(folder, 'same-vaskel.png')), sources[1].bitmap, 0, 1)).toBe(true);
    expect(containsAt(readPng(join(folder, 'same-vaskel-2.png')), sources[2].bitmap, 0, 1)).toBe(true);
    const errors = await consoleErrors(session.driver);
    expect(errors).toHaveLength(1);
    expect(errors[0]).toMatch(/^Failed to process \.hidden\.jpg: /);
    // Refused at the write, not at decoding.
    expect(errors[0]).not.toContain('Image load failed');
    await clearGallery(session);
  });

  it('gives sources of one base name numbered output names, so that the alert counts the files on disk', async () => {
    // One flat colour per source, each coded by ImageMagick in its own format.
    const sources: Array<[string, Rgba]> = [
      ['a.jpg', [255, 0, 0, 255]],
      ['a.png', [0, 255, 0, 255]],
      ['q.avif', [0, 0, 255, 255]],
      ['q.bmp', [255, 255, 0, 255]],
      ['q.gif', [255, 0, 255, 255]],
      ['q.webp', [0, 255, 255, 255]],
    ];
    const paths = sources.map(([name, [r, g, b]]) => {
      const path = join(work, 'sources', name);
      execFileSync('convert', ['-size', '40x30', `xc:rgb(${r},${g},${b})`, path]);
      return path;
    });
    await importFiles(session.driver, paths);
    await clickCard(session.driver, 0); // no selection: export all, in gallery order
    const folder = exportFolder();
    const message = await exportInto(session, folder);

    const written = ['a-vaskel.png', 'a-vaskel-2.png', 'q-vaskel.png', 'q-vaskel-2.png', 'q-vaskel-3.png', 'q-vaskel-4.png'];
    expect(readdirSync(folder).sort()).toEqual([...written].sort());
    expect(message).toBe(`Exported ${readdirSync(folder).length}/6 images.`);
    const colours = sources.map(([, colour]) => colour);
    written.forEach((file, index) => {
      const framed = readPng(join(folder, file));
      expect([file, framed.width, framed.height]).toEqual([file, 40, 32]);
      // The source's own colour (lossy formats come close), not another source's.
      expect(nearestColour(pixelAt(framed, 20, 16), colours), file).toEqual(colours[index]);
    });
    await clearGallery(session);
  });
});
