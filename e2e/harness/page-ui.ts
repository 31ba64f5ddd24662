// Drives the editor page as a user would: the file input and the drop zone, the action bar, the
// export settings panel and the colour picker through WebDriver; the GTK folder chooser and
// message boxes through gtk-dialogs.ts.
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { By, Origin, type WebDriver, type WebElement } from 'selenium-webdriver';
import type { AppSession } from './app.js';
import { acknowledgeMessage, answerMessageBox, chooseFolder, readMessageBox } from './gtk-dialogs.js';

// ---- The page ----

export interface ActionBar {
  selectionCount: string;
  selectAll: string;
  batch: string;
}

export async function actionBar(driver: WebDriver): Promise<ActionBar> {
  return driver.executeScript(`return {
    selectionCount: document.getElementById('selectionCount').textContent,
    selectAll: document.getElementById('selectAllBtn').textContent,
    batch: document.getElementById('batchBtn').textContent,
  };`);
}

export interface CardInfo {
  name: string;
  selected: boolean;
  src: string;
  // The thumbnail as the web view decoded it (0 x 0 for the empty data URL).
  width: number;
  height: number;
}

export async function galleryCards(driver: WebDriver): Promise<CardInfo[]> {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const cards = [...document.querySelectorAll('#gallery .gallery-card')];
    Promise.all(cards.map(async (card) => {
      const image = card.querySelector('img');
      if (image.src !== 'data:,') await image.decode().catch(() => {});
      return {
        name: card.querySelector('.gallery-card-name').textContent,
        selected: card.classList.contains('selected'),
        src: image.getAttribute('src'),
        width: image.naturalWidth,
        height: image.naturalHeight,
      };
    })).then(done, (error) => done(String(error)));`);
}

export async function overlayHidden(driver: WebDriver): Promise<boolean> {
  return driver.executeScript("return document.getElementById('loading-overlay').hidden");
}

// The cards shown: an empty store hides the gallery with its old cards and shows the drop zone.
async function cardCount(driver: WebDriver): Promise<number> {
  return driver.executeScript(`
    if (document.getElementById('gallery').style.display === 'none') return 0;
    return document.querySelectorAll('#gallery .gallery-card').length;`);
}

// Waits until the gallery shows `count` cards and the overlay is gone.
export async function waitForCards(driver: WebDriver, count: number, timeoutMs = 60_000): Promise<void> {
  await driver.wait(
    async () => (await overlayHidden(driver)) && (await cardCount(driver)) === count,
    timeoutMs,
    `the gallery did not reach ${count} cards`,
  );
}

// Chooses files through the page's file input, as the web view's file chooser would, and waits
// until the import has added `expectedNew` cards (all of them when not given).
export async function importFiles(driver: WebDriver, paths: string[], expectedNew = paths.length, timeoutMs?: number): Promise<void> {
  const before = await cardCount(driver);
  const input = await driver.findElement(By.id('fileInput'));
  // The input is hidden in the layout; WebDriver only types into an input it can interact with.
  await driver.executeScript('arguments[0].hidden = false', input);
  try {
    await input.sendKeys(paths.join('\n'));
  } finally {
    await driver.executeScript('arguments[0].hidden = true', input);
  }
  await waitForCards(driver, before + expectedNew, timeoutMs);
}

export interface DroppedFile {
  name: string;
  type: string;
  bytes: Buffer;
}

export function droppedFile(path: string, type: string, name = basename(path)): DroppedFile {
  return { name, type, bytes: readFileSync(path) };
}

// Drops files on the drop zone: a drag over it and a drop whose data transfer holds File objects
// made in the page from the given bytes.
export async function dropFiles(driver: WebDriver, files: DroppedFile[]): Promise<void> {
  const result = await driver.executeScript<string>(
    `const files = arguments[0].map(({ name, type, base64 }) => {
       const binary = atob(base64);
       const bytes = new Uint8Array(binary.length);
       for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
       return new File([bytes], name, { type });
     });
     const transfer = new DataTransfer();
     for (const file of files) transfer.items.add(file);
     if (transfer.files.length !== files.length) return 'the data transfer did not take the files';
     const zone = document.getElementById('dropzone');
     const fire = (type) => zone.dispatchEvent(
       new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
     fire('dragenter');
     const allowed = !fire('dragover');
     const marked = zone.classList.contains('dragover');
     fire('drop');
     return allowed && marked ? 'ok' : 'the drop zone did not accept the drag';`,
    files.map(({ name, type, bytes }) => ({ name, type, base64: bytes.toString('base64') })),
  );
  if (result !== 'ok') throw new Error(result);
}

export interface OverlayEntry {
  hidden: boolean;
  text: string;
  progress: string;
}

// Records every change of the loading overlay from now on (its visibility and both lines).
export async function recordOverlay(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    const overlay = document.getElementById('loading-overlay');
    const text = document.getElementById('loading-text');
    const progress = document.getElementById('loading-progress');
    window.__overlayLog = [];
    if (window.__overlayObserver) window.__overlayObserver.disconnect();
    const note = () => window.__overlayLog.push(
      { hidden: overlay.hidden, text: text.textContent, progress: progress.textContent });
    window.__overlayObserver = new MutationObserver(note);
    window.__overlayObserver.observe(overlay, { attributes: true, attributeFilter: ['hidden'], childList: true, subtree: true, characterData: true });`);
}

export async function overlayLog(driver: WebDriver): Promise<OverlayEntry[]> {
  return driver.executeScript('return window.__overlayLog');
}

// Keeps what the page writes to the console at error level from now on, as text.
export async function recordConsoleErrors(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    window.__consoleErrors = [];
    if (!window.__consoleErrorWrapped) {
      const original = console.error.bind(console);
      console.error = (...args) => { window.__consoleErrors.push(args.map(String).join(' ')); original(...args); };
      window.__consoleErrorWrapped = true;
    }`);
}

export async function consoleErrors(driver: WebDriver): Promise<string[]> {
  return driver.executeScript('return window.__consoleErrors');
}

export async function click(driver: WebDriver, id: string): Promise<void> {
  await driver.findElement(By.id(id)).click();
}

export async function clickCard(driver: WebDriver, index: number): Promise<void> {
  await driver.findElement(By.css(`#gallery .gallery-card[data-index="${index}"]`)).click();
}

// ---- Export settings panel ----

export interface PanelSettings {
  vertical?: [string, string];
  horizontal?: [string, string];
  hex?: string;
  blur?: boolean;
  master?: boolean;
}

async function typeInto(field: WebElement, text: string): Promise<void> {
  await field.clear();
  if (text !== '') await field.sendKeys(text);
}

async function setSwitch(driver: WebDriver, id: string, on: boolean): Promise<void> {
  const box = await driver.findElement(By.id(id));
  if ((await box.isSelected()) !== on) await box.click();
  if ((await box.isSelected()) !== on) throw new Error(`#${id} did not switch`);
}

// Opens the panel (a panel left open stays so).
export async function openSettings(driver: WebDriver): Promise<void> {
  const open = !(await driver.executeScript('return document.getElementById("export-settings-modal").hidden'));
  if (!open) await click(driver, 'exportSettingsBtn');
  await driver.wait(
    async () => !(await driver.executeScript('return document.getElementById("export-settings-modal").hidden')),
    5_000,
    'the export settings panel did not open',
  );
  // The panel fades in; what is read or photographed afterwards sees it at full opacity.
  await driver.wait(
    async () =>
      driver.executeScript(
        'return document.getElementById("export-settings-modal").getAnimations({ subtree: true }).every((a) => a.playState === "finished")',
      ),
    5_000,
    'the export settings panel did not finish fading in',
  );
}

export async function saveSettings(driver: WebDriver): Promise<void> {
  await click(driver, 'closeExportSettingsBtn');
  await driver.wait(
    async () => driver.executeScript('return document.getElementById("export-settings-modal").hidden'),
    5_000,
    'the export settings panel did not close',
  );
}

// Sets the given fields and switches in the panel and closes it with "Save & Close".
export async function applySettings(driver: WebDriver, settings: PanelSettings): Promise<void> {
  await openSettings(driver);
  const field = (id: string) => driver.findElement(By.id(id));
  if (settings.vertical) {
    await typeInto(await field('input-vertical-w'), settings.vertical[0]);
    await typeInto(await field('input-vertical-h'), settings.vertical[1]);
  }
  if (settings.horizontal) {
    await typeInto(await field('input-horizontal-w'), settings.horizontal[0]);
    await typeInto(await field('input-horizontal-h'), settings.horizontal[1]);
  }
  if (settings.master !== undefined) await setSwitch(driver, 'check-master', settings.master);
  if (settings.hex !== undefined) await typeInto(await field('frame-color-hex'), settings.hex);
  if (settings.blur !== undefined) await setSwitch(driver, 'check-blur', settings.blur);
  await saveSettings(driver);
}

export const DEFAULT_SETTINGS: PanelSettings = {
  vertical: ['4', '5'],
  horizontal: ['5', '4'],
  master: false,
  hex: '#000000',
  blur: false,
};

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export async function rectOf(driver: WebDriver, selector: string): Promise<Rect> {
  return driver.executeScript(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { left: r.left, top: r.top, width: r.width, height: r.height };`,
    selector,
  );
}

// A press at one window point, moves through the others, and a release at the last one.
export async function dragThrough(driver: WebDriver, points: Array<[number, number]>): Promise<void> {
  const [first, ...rest] = points.map(([x, y]) => [Math.round(x), Math.round(y)] as const);
  let actions = driver.actions({ async: true }).move({ origin: Origin.VIEWPORT, x: first[0], y: first[1] }).press();
  for (const [x, y] of rest) actions = actions.move({ origin: Origin.VIEWPORT, x, y, duration: 20 });
  await actions.release().perform();
}

// ---- Whole user actions ----

// Clicks the export button, picks `folder`, waits for the final message box, closes it and
// returns its message.
export async function exportInto(session: AppSession, folder: string, timeoutMs = 60_000): Promise<string> {
  await click(session.driver, 'batchBtn');
  await chooseFolder(session, folder);
  const message = await acknowledgeMessage(session, timeoutMs);
  await session.driver.wait(() => overlayHidden(session.driver), 10_000, 'the overlay stayed up');
  return message;
}

// Clears the gallery through the confirmation box.
export async function clearGallery(session: AppSession): Promise<void> {
  await click(session.driver, 'clearBtn');
  const box = await readMessageBox(session);
  await answerMessageBox(session, box.id, 'ok');
  await waitForCards(session.driver, 0);
}
