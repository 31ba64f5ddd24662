// One export at a time, in the real app: the folder chooser is not modal and the export button
// keeps being there behind it, and the overlay covers the page only while the files are written.
// Clicks go through WebDriver, key presses through the X server into the main window.
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { gradientPhoto, writePng } from '../harness/images.js';
import {
  acknowledgeMessage,
  cancelFolderChooser,
  chooseFolder,
  dialogAppears,
  dialogWindows,
  FOLDER_CHOOSER_TITLE,
  pressKeysInMainWindow,
  waitForDialog,
} from '../harness/gtk-dialogs.js';
import {
  click,
  clickCard,
  galleryCards,
  importFiles,
  overlayHidden,
  overlayLog,
  recordOverlay,
} from '../harness/page-ui.js';

const PHOTOS = 5;

describe('one export at a time', () => {
  let session: AppSession;
  let work: string;
  let extraPhoto: string;

  const activeElementId = (): Promise<string> =>
    session.driver.executeScript('return document.activeElement ? document.activeElement.id : ""');

  // Closes every folder chooser still open (there should be at most one).
  async function cancelChoosers(): Promise<void> {
    while ((await dialogWindows(session.sandbox, FOLDER_CHOOSER_TITLE)).length > 0) await cancelFolderChooser(session);
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-one-export-'));
    // Large enough that writing them takes a few seconds.
    const big = writePng(join(work, 'big.png'), gradientPhoto(4000, 3000));
    const photos = Array.from({ length: PHOTOS }, (_, i) => {
      const path = join(work, `photo-${i + 1}.png`);
      copyFileSync(big, path);
      return path;
    });
    extraPhoto = writePng(join(work, 'extra.png'), gradientPhoto(40, 30));
    session = await launchApp();
    await importFiles(session.driver, photos);
    await clickCard(session.driver, 0); // no selection: export all
  });

  afterAll(async () => {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('opens no second folder chooser and starts no import while the chooser is open', async () => {
    await recordOverlay(session.driver);
    await click(session.driver, 'batchBtn');
    const chooser = await waitForDialog(session, FOLDER_CHOOSER_TITLE);
    try {
      // The button that was pressed keeps the page's focus behind the chooser.
      expect(await activeElementId()).toBe('batchBtn');
      await session.driver.findElement(By.id('batchBtn')).click();
      await pressKeysInMainWindow(session, 'space', 'Return');
      // Images chosen in the web view's file chooser meanwhile.
      const input = await session.driver.findElement(By.id('fileInput'));
      await session.driver.executeScript('arguments[0].hidden = false', input);
      await input.sendKeys(extraPhoto);
      await session.driver.executeScript('arguments[0].hidden = true', input);
      await sleep(2_000);

      expect(await dialogWindows(session.sandbox, FOLDER_CHOOSER_TITLE)).toEqual([chooser]);
      expect((await galleryCards(session.driver)).length).toBe(PHOTOS);
      expect(await overlayLog(session.driver)).toEqual([]);
      // Nor does one open once the first is closed.
      await cancelFolderChooser(session);
      expect(await dialogAppears(session, FOLDER_CHOOSER_TITLE, 3_000)).toBe(false);
    } finally {
      await cancelChoosers();
    }
  });

  it('keeps the keys from the buttons behind the overlay while the files are written, and its progress runs alone', async () => {
    const folder = join(work, 'out');
    mkdirSync(folder);
    await recordOverlay(session.driver);
    await click(session.driver, 'batchBtn');
    await chooseFolder(session, folder);
    await session.driver.wait(async () => !(await overlayHidden(session.driver)), 10_000, 'the overlay did not show');

    expect(await activeElementId()).not.toMatch(/^(batchBtn|selectAllBtn|clearBtn|exportSettingsBtn|addMoreBtn)$/);
    // The focus is on the overlay's Cancel button (Space or Enter there cancel, see export-cancel),
    // and Tab finds nothing else to go to.
    expect(await activeElementId()).toBe('loading-cancel');
    await pressKeysInMainWindow(session, 'Tab', 'Tab', 'shift+Tab');
    expect(await activeElementId()).toBe('loading-cancel');
    // The presses landed while the export was still writing.
    expect(await overlayHidden(session.driver)).toBe(false);
    expect(await dialogAppears(session, FOLDER_CHOOSER_TITLE, 1_000)).toBe(false);

    expect(await acknowledgeMessage(session, 120_000)).toBe(`Exported ${PHOTOS}/${PHOTOS} images.`);
    expect(readdirSync(folder)).toHaveLength(PHOTOS);
    // No second export waits for a folder, and no second message box follows.
    expect(await dialogAppears(session, FOLDER_CHOOSER_TITLE, 1_000)).toBe(false);
    expect(await dialogWindows(session.sandbox, 'Vaskel Creator Studio')).toEqual([]);

    const log = await overlayLog(session.driver);
    const changes = <T,>(values: T[]) => values.filter((value, i) => i === 0 || value !== values[i - 1]);
    expect(changes(log.map((entry) => entry.hidden))).toEqual([false, true]);
    expect(changes(log.map((entry) => entry.progress))).toEqual(
      Array.from({ length: PHOTOS + 1 }, (_, done) => `${done} / ${PHOTOS}`),
    );
  });
});
