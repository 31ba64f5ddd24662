// The user's steps in the real UI: the file input, the action bar, the settings panel, GTK's
// folder chooser and the final message box.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { WINDOW_TITLE, type AppSession } from '../../e2e/harness/app.js';
import { acceptFolderInChooser, FOLDER_CHOOSER_TITLE, pressKeys, waitForDialog } from '../../e2e/harness/gtk-dialogs.js';

export async function chooseFiles(driver: WebDriver, paths: string[]): Promise<void> {
  const input = await driver.findElement(By.id('fileInput'));
  await input.sendKeys(paths.join('\n'));
}

export async function waitForCards(driver: WebDriver, count: number, timeoutMs: number): Promise<void> {
  await driver.wait(
    async () => (await driver.executeScript('return document.querySelectorAll(".gallery-card").length')) === count,
    timeoutMs,
  );
}

export async function selectAll(driver: WebDriver): Promise<void> {
  const button = await driver.findElement(By.id('selectAllBtn'));
  if ((await button.getText()) === 'Select All') await button.click();
}

export async function useBlurredBackground(driver: WebDriver, on: boolean): Promise<void> {
  await driver.findElement(By.id('exportSettingsBtn')).click();
  const checkbox = await driver.findElement(By.id('check-blur'));
  if ((await checkbox.isSelected()) !== on) await checkbox.click();
  await driver.findElement(By.id('closeExportSettingsBtn')).click();
}

// Clicks Export, accepts `folder` in the chooser and gives the time (Date.now()) of the accept.
export async function exportInto(session: AppSession, folder: string): Promise<number> {
  await session.driver.findElement(By.id('batchBtn')).click();
  const chooser = await waitForDialog(session, FOLDER_CHOOSER_TITLE);
  await acceptFolderInChooser(session.sandbox, chooser, folder);
  return Date.now();
}

// Closes the message box that reports the export, when it has appeared.
export async function dismissMessageBox(session: AppSession, timeoutMs: number): Promise<void> {
  const box = await waitForDialog(session, WINDOW_TITLE, timeoutMs);
  await pressKeys(session.sandbox, box, 'alt+o');
}

// The files in `folder` with the time of their last write (ms since the epoch).
export function writtenFiles(folder: string): Array<{ path: string; bytes: number; writtenAt: number }> {
  return readdirSync(folder).map((name) => {
    const stat = statSync(join(folder, name));
    return { path: join(folder, name), bytes: stat.size, writtenAt: stat.mtimeMs };
  });
}
