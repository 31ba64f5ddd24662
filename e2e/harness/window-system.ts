// What the window manager says about a window, and real pointer input through the X server
// (WebDriver's clicks are synthetic and hold no X button).
import { setTimeout as sleep } from 'node:timers/promises';
import type { Sandbox } from './app.js';

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

// A number from xdotool's --shell output (lines of KEY=value).
function shellNumber(out: string, key: string): number {
  return Number(new RegExp(`^${key}=(-?\\d+)$`, 'm').exec(out)?.[1]);
}

export async function windowGeometry(sandbox: Sandbox, windowId: string): Promise<Geometry> {
  const out = await sandbox.x('xdotool', 'getwindowgeometry', '--shell', windowId);
  const value = (key: string) => shellNumber(out, key);
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

export async function isMaximized(sandbox: Sandbox, windowId: string): Promise<boolean> {
  const state = await sandbox.x('xprop', '-id', windowId, '_NET_WM_STATE');
  return state.includes('_NET_WM_STATE_MAXIMIZED_VERT') && state.includes('_NET_WM_STATE_MAXIMIZED_HORZ');
}

// "Iconic" or "Normal", from the ICCCM WM_STATE property.
export async function wmState(sandbox: Sandbox, windowId: string): Promise<string> {
  const state = await sandbox.x('xprop', '-id', windowId, 'WM_STATE');
  return /window state: (\w+)/.exec(state)?.[1] ?? 'unknown';
}

// Polls `read` until `accept` holds; returns the last value read (the caller checks it).
export async function settle<T>(read: () => Promise<T>, accept: (value: T) => boolean, timeoutMs = 5_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let value = await read();
  while (!accept(value) && Date.now() < deadline) {
    await sleep(100);
    value = await read();
  }
  return value;
}

export async function moveWindow(sandbox: Sandbox, windowId: string, to: Point): Promise<void> {
  await sandbox.x('xdotool', 'windowmove', '--sync', windowId, String(to.x), String(to.y));
  await settle(() => windowGeometry(sandbox, windowId), (g) => g.x === to.x && g.y === to.y);
}

export async function pointerLocation(sandbox: Sandbox): Promise<Point> {
  const out = await sandbox.x('xdotool', 'getmouselocation', '--shell');
  return { x: shellNumber(out, 'X'), y: shellNumber(out, 'Y') };
}

// xdotool's --sync waits for a motion, which never comes when the pointer is there already.
export async function pointerTo(sandbox: Sandbox, at: Point): Promise<void> {
  const now = await pointerLocation(sandbox);
  if (now.x === at.x && now.y === at.y) return;
  await sandbox.x('xdotool', 'mousemove', '--sync', String(at.x), String(at.y));
}

// Presses the primary button at `at`, moves the pointer by `by` in a few steps and releases.
export async function pressAndDrag(sandbox: Sandbox, at: Point, by: Point, button = '1', steps = 5): Promise<void> {
  await pointerTo(sandbox, at);
  await sandbox.x('xdotool', 'mousedown', button);
  await sleep(150);
  for (let step = 0; step < steps; step++) {
    await sandbox.x('xdotool', 'mousemove_relative', '--', String(by.x / steps), String(by.y / steps));
    await sleep(50);
  }
  await sleep(150);
  await sandbox.x('xdotool', 'mouseup', button);
}

// `count` quick presses of `button` at `at`, within the double-click time.
export async function clickAt(sandbox: Sandbox, at: Point, count = 1, button = '1'): Promise<void> {
  await pointerTo(sandbox, at);
  await sandbox.x('xdotool', 'click', '--repeat', String(count), '--delay', '80', button);
}
