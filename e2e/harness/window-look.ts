// What a window shows, read back from the X server, and how two such pictures compare.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { screenshotWindow, type Sandbox } from './app.js';
import { readPng, writePng, type Bitmap } from './images.js';
import type { Rect } from './page-ui.js';

export async function windowPicture(sandbox: Sandbox, windowId: string): Promise<Bitmap> {
  const folder = mkdtempSync(join(tmpdir(), 'vaskel-look-'));
  try {
    const path = join(folder, 'window.png');
    await screenshotWindow(sandbox, windowId, path);
    return readPng(path);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The web view can round the antialiased edges of a region a few levels differently from one
// repaint to the next; a pixel differs only when a channel is further off than that.
const REPAINT_NOISE = 16;

// How many pixels of `rect` (the whole picture when not given) differ between the two pictures.
export function differingPixels(a: Bitmap, b: Bitmap, rect?: Rect): number {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height;
  const left = Math.max(0, Math.round(rect?.left ?? 0));
  const top = Math.max(0, Math.round(rect?.top ?? 0));
  const right = Math.min(a.width, Math.round(rect ? rect.left + rect.width : a.width));
  const bottom = Math.min(a.height, Math.round(rect ? rect.top + rect.height : a.height));
  let count = 0;
  for (let y = top; y < bottom; y++) {
    for (let x = left; x < right; x++) {
      const i = (y * a.width + x) * 4;
      const off = Math.max(
        Math.abs(a.data[i] - b.data[i]),
        Math.abs(a.data[i + 1] - b.data[i + 1]),
        Math.abs(a.data[i + 2] - b.data[i + 2]),
      );
      if (off > REPAINT_NOISE) count++;
    }
  }
  return count;
}

// Waits until the window shows `expected` within `rect` and returns how many pixels still differ
// (0 once it does; the count of the last look when the time ran out).
export async function waitForLook(
  sandbox: Sandbox,
  windowId: string,
  expected: Bitmap,
  rect?: Rect,
  timeoutMs = 10_000,
): Promise<number> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const picture = await windowPicture(sandbox, windowId);
    const differing = differingPixels(picture, expected, rect);
    if (differing === 0) return 0;
    if (Date.now() > deadline) {
      keepForInspection(picture, expected);
      return differing;
    }
    await sleep(100);
  }
}

// Leaves a picture that did not match, and the one it was compared with, for whoever reads the
// failure.
function keepForInspection(actual: Bitmap, expected: Bitmap): void {
  const folder = mkdtempSync(join(tmpdir(), 'vaskel-look-mismatch-'));
  writePng(join(folder, 'actual.png'), actual);
  writePng(join(folder, 'expected.png'), expected);
  console.warn(`the window's picture and the expected one are kept in ${folder}`);
}

// Watches the window for `forMs` and returns the most pixels that differed from `expected` in any
// look: 0 when it showed `expected` all along.
export async function keepsLook(sandbox: Sandbox, windowId: string, expected: Bitmap, forMs: number): Promise<number> {
  const end = Date.now() + forMs;
  let most = 0;
  do {
    most = Math.max(most, differingPixels(await windowPicture(sandbox, windowId), expected));
    await sleep(100);
  } while (Date.now() < end);
  return most;
}

// Takes pictures until two in a row agree: animations and transitions have ended.
export async function settledPicture(sandbox: Sandbox, windowId: string, timeoutMs = 10_000): Promise<Bitmap> {
  const deadline = Date.now() + timeoutMs;
  let last = await windowPicture(sandbox, windowId);
  for (;;) {
    await sleep(200);
    const next = await windowPicture(sandbox, windowId);
    if (differingPixels(last, next) === 0 || Date.now() > deadline) return next;
    last = next;
  }
}
