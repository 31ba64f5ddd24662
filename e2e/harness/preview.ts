// The framed preview in the real page: opening it with real double-clicks and key presses, what
// it shows, its pixels, and the exported file scaled down to compare them with.
import { By, Key, type WebDriver } from 'selenium-webdriver';
import type { Bitmap } from './images.js';

export interface PreviewState {
  open: boolean;
  title: string;
  size: string;
  position: string;
  // "thumbnail" while the gallery's thumbnail stands in, "photo" once framed from the photo.
  quality: string | null;
  busy: boolean;
  status: string;
  canvas: [number, number];
  // The id (or class) of the focused element.
  focused: string;
}

export async function previewState(driver: WebDriver): Promise<PreviewState> {
  return driver.executeScript(`
    const modal = document.getElementById('preview-modal');
    const open = !!modal && modal.isConnected && !modal.hidden;
    const text = (id) => (open ? document.getElementById(id).textContent : '');
    const canvas = document.getElementById('preview-canvas');
    const focused = document.activeElement;
    return {
      open,
      title: text('preview-title'),
      size: text('preview-size'),
      position: text('preview-position'),
      quality: open ? canvas.dataset.quality ?? null : null,
      busy: open && document.getElementById('preview-frame').getAttribute('aria-busy') === 'true',
      status: text('preview-status'),
      canvas: open ? [canvas.width, canvas.height] : [0, 0],
      focused: focused ? focused.id || '.' + [...focused.classList].join('.') || focused.tagName.toLowerCase() : '',
    };`);
}

// Waits until the preview shows `title` framed from the photo itself.
export async function waitForPreviewPhoto(driver: WebDriver, title: string, timeoutMs = 20_000): Promise<PreviewState> {
  let state = await previewState(driver);
  const shown = async () => {
    state = await previewState(driver);
    return state.open && state.title === title && state.quality === 'photo' && !state.busy;
  };
  try {
    await driver.wait(shown, timeoutMs);
  } catch {
    throw new Error(`the preview did not show ${title} framed from the photo: ${JSON.stringify(state)}`);
  }
  return state;
}

export async function waitForPreviewClosed(driver: WebDriver, timeoutMs = 5_000): Promise<void> {
  await driver.wait(async () => !(await previewState(driver)).open, timeoutMs, 'the preview stayed open');
}

// Two real clicks in a row on the card. The web view counts clicks at one spot as one series
// (1, 2, 3, ...): when WebDriver's clicks come without the pause that separates a user's double
// clicks, the page can see a third and a fourth click instead of a double-click (two more
// toggles of the selection, as a double-click makes). Then a click on a spot without any action
// (the selection counter) ends the series and the double-click is made again.
export async function doubleClickCard(driver: WebDriver, index: number, attempts = 3): Promise<void> {
  for (let attempt = 0; attempt < attempts; attempt++) {
    await driver.executeScript(`
      window.__cardClickCounts = [];
      if (!window.__cardClickRecorder) {
        window.__cardClickRecorder = true;
        document.getElementById('gallery').addEventListener('click', (event) => window.__cardClickCounts.push(event.detail), true);
      }`);
    // The gallery builds new cards on every click: the card is looked up each time.
    const card = await driver.findElement(By.css(`#gallery .gallery-card[data-index="${index}"]`));
    await driver.actions({ async: true }).doubleClick(card).perform();
    const counts = await driver.executeScript<number[]>('return window.__cardClickCounts');
    if (counts.includes(2)) return;
    const elsewhere = await driver.findElement(By.id('selectionCount'));
    await driver.actions({ async: true }).move({ origin: elsewhere }).click().perform();
  }
  throw new Error(`no double-click on card ${index} reached the page in ${attempts} attempts`);
}

// A key pressed and released on whatever has the focus.
export async function pressKey(driver: WebDriver, ...keys: string[]): Promise<void> {
  await driver.actions({ async: true }).sendKeys(...keys).perform();
}

export async function pressShiftTab(driver: WebDriver): Promise<void> {
  await driver.actions({ async: true }).keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
}

// The preview canvas's pixels, un-premultiplied RGBA as the canvas gives them.
export async function previewPixels(driver: WebDriver): Promise<Bitmap> {
  const { width, height, base64 } = (await driver.executeScript(`
    const canvas = document.getElementById('preview-canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(binary) };`)) as { width: number; height: number; base64: string };
  return { width, height, data: new Uint8Array(Buffer.from(base64, 'base64')) };
}

// Shrinks by area: each output pixel is the mean of the input area it covers (parts of pixels
// weighted by the part covered), on premultiplied values as a canvas reduction works.
export function shrinkByArea(image: Bitmap, width: number, height: number): Bitmap {
  const spans = (input: number, output: number) =>
    Array.from({ length: output }, (_, o) => {
      const start = (o * input) / output;
      const end = ((o + 1) * input) / output;
      const parts: Array<[number, number]> = [];
      for (let i = Math.floor(start); i < Math.min(input, Math.ceil(end)); i++) parts.push([i, Math.min(end, i + 1) - Math.max(start, i)]);
      return parts;
    });
  const across = spans(image.width, width);
  const down = spans(image.height, height);
  // Rows first: premultiplied sums per output column, for every input row.
  const narrow = new Float64Array(width * image.height * 4);
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < width; x++) {
      const out = (y * width + x) * 4;
      for (const [i, weight] of across[x]) {
        const at = (y * image.width + i) * 4;
        const alpha = image.data[at + 3] * weight;
        narrow[out] += image.data[at] * alpha;
        narrow[out + 1] += image.data[at + 1] * alpha;
        narrow[out + 2] += image.data[at + 2] * alpha;
        narrow[out + 3] += alpha;
      }
    }
  }
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const sums = [0, 0, 0, 0];
      for (const [i, weight] of down[y]) {
        const at = (i * width + x) * 4;
        for (let c = 0; c < 4; c++) sums[c] += narrow[at + c] * weight;
      }
      const area = (image.width / width) * (image.height / height);
      const out = (y * width + x) * 4;
      const alpha = sums[3];
      for (let c = 0; c < 3; c++) data[out + c] = alpha > 0 ? Math.round(sums[c] / alpha) : 0;
      data[out + 3] = Math.round(alpha / area);
    }
  }
  return { width, height, data };
}

// The mean absolute difference of each channel (red, green, blue, alpha) over two images of the
// same size.
export function meanDifferences(a: Bitmap, b: Bitmap): number[] {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`the images differ in size: ${a.width} x ${a.height} and ${b.width} x ${b.height}`);
  const sums = [0, 0, 0, 0];
  for (let i = 0; i < a.data.length; i++) sums[i % 4] += Math.abs(a.data[i] - b.data[i]);
  return sums.map((sum) => sum / (a.width * a.height));
}
