// The application started directly (without WebDriver) on a sandbox's display, for tests that
// read its exit status or restart it, and small readers of the X window it shows.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { appBinary, findMainWindow, type Sandbox } from './app.js';

export interface AppProcess {
  pid: number;
  // X window id of the main window.
  windowId: string;
  // What the process wrote to standard error so far.
  stderr(): string;
  // Resolves with the exit status (null when a signal ended it).
  exited: Promise<number | null>;
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

// Polls `probe` until it returns something other than undefined; fails after `timeoutMs`.
export async function waitFor<T>(what: string, probe: () => Promise<T | undefined>, timeoutMs = 10_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

async function within<T>(what: string, promise: Promise<T>, timeoutMs: number): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), timeoutMs);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

// Starts the app with `env` (the sandbox's own by default) and waits for its window.
export async function startAppProcess(
  sandbox: Sandbox,
  env: NodeJS.ProcessEnv = sandbox.env,
  cwd?: string,
): Promise<AppProcess> {
  const app = spawn(appBinary(), [], { env, cwd, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  app.stderr.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  const exited = new Promise<number | null>((resolve) => app.on('exit', (code) => resolve(code)));
  const windowId = await Promise.race([
    findMainWindow(sandbox),
    exited.then((code) => {
      throw new Error(`the application exited with ${code} before showing its window: ${stderr}`);
    }),
  ]);
  return { pid: app.pid!, windowId, stderr: () => stderr, exited };
}

// Closes the window as the desktop does and returns the exit status.
export async function closeAppWindow(sandbox: Sandbox, app: AppProcess, timeoutMs = 20_000): Promise<number | null> {
  await sandbox.x('wmctrl', '-i', '-c', app.windowId);
  return waitForExit(app, timeoutMs);
}

export function waitForExit(app: AppProcess, timeoutMs = 20_000): Promise<number | null> {
  return within('the application to exit', app.exited, timeoutMs);
}

export async function windowGeometry(sandbox: Sandbox, windowId: string): Promise<Geometry> {
  const out = await sandbox.x('xdotool', 'getwindowgeometry', '--shell', windowId);
  const value = (key: string) => {
    const match = new RegExp(`^${key}=(-?\\d+)$`, 'm').exec(out);
    if (!match) throw new Error(`xdotool gave no ${key}: ${out}`);
    return Number(match[1]);
  };
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

// Waits until the window stands at `expected` (each given member), and returns where it stands.
export async function waitForGeometry(
  sandbox: Sandbox,
  windowId: string,
  expected: Partial<Geometry>,
  timeoutMs = 10_000,
): Promise<Geometry> {
  let last: Geometry | undefined;
  try {
    return await waitFor(
      `the window at ${JSON.stringify(expected)}`,
      async () => {
        last = await windowGeometry(sandbox, windowId);
        const matches = Object.entries(expected).every(([key, value]) => last![key as keyof Geometry] === value);
        return matches ? last : undefined;
      },
      timeoutMs,
    );
  } catch (error) {
    throw new Error(`${(error as Error).message}; it stands at ${JSON.stringify(last)}`);
  }
}

// The window's _NET_WM_STATE atoms.
export async function windowStates(sandbox: Sandbox, windowId: string): Promise<string[]> {
  const out = await sandbox.x('xprop', '-id', windowId, '_NET_WM_STATE');
  const list = out.split('=')[1] ?? '';
  return list
    .split(',')
    .map((atom) => atom.trim())
    .filter(Boolean);
}

export async function isMaximized(sandbox: Sandbox, windowId: string): Promise<boolean> {
  const states = await windowStates(sandbox, windowId);
  return states.includes('_NET_WM_STATE_MAXIMIZED_VERT') && states.includes('_NET_WM_STATE_MAXIMIZED_HORZ');
}

// The window that has the keyboard focus, as the window manager announces it.
export async function activeWindow(sandbox: Sandbox): Promise<string> {
  const out = await sandbox.x('xprop', '-root', '_NET_ACTIVE_WINDOW');
  const id = /window id # (0x[0-9a-f]+)/i.exec(out)?.[1];
  return id ? String(Number.parseInt(id, 16)) : '';
}

// The process is gone, or has ended and waits only for its parent to collect its status.
export function processEnded(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
    return stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return true;
  }
}
