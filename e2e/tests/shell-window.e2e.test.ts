// The program's window and page serving, in the real app under Xvfb + openbox.
import { spawn } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appBinary, findMainWindow, launchApp, startSandbox, type AppSession } from '../harness/app.js';
import { run } from '../harness/processes.js';

async function geometry(session: AppSession): Promise<{ width: number; height: number }> {
  const out = await session.sandbox.x('xdotool', 'getwindowgeometry', '--shell', session.windowId);
  const value = (key: string) => Number(new RegExp(`${key}=(\\d+)`).exec(out)?.[1]);
  return { width: value('WIDTH'), height: value('HEIGHT') };
}

describe('the main window', () => {
  let session: AppSession;
  beforeAll(async () => {
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
  });

  it('opens frameless with an inner size of 900 x 600 and the editor page', async () => {
    expect(await geometry(session)).toEqual({ width: 900, height: 600 });
    const extents = await session.sandbox.x('xprop', '-id', session.windowId, '_NET_FRAME_EXTENTS');
    expect(extents).toMatch(/= 0, 0, 0, 0/);
    expect(await session.driver.executeScript('return location.href')).toBe('page://localhost/');
    expect(await session.driver.getTitle()).toBe('Vaskel Creator Studio');
  });

  it('cannot be made smaller than 720 x 480', async () => {
    await session.sandbox.x('xdotool', 'windowsize', '--sync', session.windowId, '300', '200').catch(() => '');
    await sleep(300);
    const size = await geometry(session);
    expect(size.width).toBeGreaterThanOrEqual(720);
    expect(size.height).toBeGreaterThanOrEqual(480);
    const hints = await session.sandbox.x('xprop', '-id', session.windowId, 'WM_NORMAL_HINTS');
    expect(hints).toMatch(/minimum size: 720 by 480/);
    await session.sandbox.x('xdotool', 'windowsize', '--sync', session.windowId, '900', '600').catch(() => '');
  });

  it('serves every page request with the page origin header and falls back to the index', async () => {
    const results = (await session.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const script = document.querySelector('script[type=module]').getAttribute('src');
      const probe = async (url, init) => {
        const r = await fetch(url, init);
        const body = await r.text();
        return { url, status: r.status, type: r.headers.get('content-type'),
                 cors: r.headers.get('access-control-allow-origin'), head: body.slice(0, 15) };
      };
      Promise.all([
        probe('/'), probe('/index'), probe('/gallery/3'), probe('/assets/missing.css'),
        probe(script + '?x=1#y'), probe(script.replace('index-', 'index%2D')),
        probe('/gallery/3', { method: 'POST', body: 'ignored' }),
      ]).then(done, (e) => done(String(e)));
    `)) as Array<{ url: string; status: number; type: string; cors: string; head: string }>;
    expect(Array.isArray(results)).toBe(true);
    for (const result of results) {
      expect(result.status, result.url).toBe(200);
      expect(result.cors, result.url).toBe('page://localhost');
    }
    const [root, index, gallery, missingCss, script, encoded, post] = results;
    for (const html of [root, index, gallery, missingCss, post]) {
      expect(html.type, html.url).toBe('text/html');
      expect(html.head.toLowerCase(), html.url).toBe('<!doctype html>');
    }
    expect(script.type).toBe('text/javascript');
    expect(encoded.type).toBe('text/javascript');
  });

  it('stays on the page origin when something tries to navigate away', async () => {
    await session.driver.executeScript("location.href = 'file:///etc/hostname'");
    await sleep(500);
    expect(await session.driver.executeScript('return location.href')).toBe('page://localhost/');
    const opened = await session.driver.executeScript("return window.open('https://example.com/')");
    expect(opened).toBeNull();
  });

  it('ignores the zoom key combinations', async () => {
    const before = await session.driver.executeScript('return document.documentElement.clientWidth');
    await session.sandbox.x('xdotool', 'windowactivate', '--sync', session.windowId);
    await session.sandbox.x('xdotool', 'key', '--window', session.windowId, 'ctrl+plus', 'ctrl+plus', 'ctrl+equal');
    await sleep(300);
    expect(await session.driver.executeScript('return document.documentElement.clientWidth')).toBe(before);
  });
});

describe('the process', () => {
  it('ends with status 0 when the window manager closes the window', async () => {
    const sandbox = await startSandbox();
    try {
      const app = spawn(appBinary(), [], { env: sandbox.env, stdio: ['ignore', 'ignore', 'pipe'] });
      const exited = new Promise<number | null>((resolve) => app.on('exit', (code) => resolve(code)));
      const windowId = await findMainWindow(sandbox);
      await sleep(500);
      await sandbox.x('wmctrl', '-i', '-c', windowId);
      expect(await exited).toBe(0);
    } finally {
      await sandbox.close();
    }
  });

  it('ends with status 101 and shows no window when the context thread cannot start', async () => {
    const sandbox = await startSandbox();
    try {
      // The system refuses the 8 MiB thread (a preloaded pthread_create stands in for a
      // system out of memory; the web engine's own threads at load time still start).
      const preload = process.env.VASKEL_REFUSE_THREADS_PRELOAD;
      expect(preload, 'VASKEL_REFUSE_THREADS_PRELOAD').toBeTruthy();
      const result = await run(appBinary(), [], { ...sandbox.env, LD_PRELOAD: preload });
      expect(result.code).toBe(101);
      expect(result.stderr).toContain('unable to create thread with 8MiB stack');
      const windows = await run('xdotool', ['search', '--name', 'Vaskel'], sandbox.env);
      expect(windows.stdout.trim()).toBe('');
    } finally {
      await sandbox.close();
    }
  });
});
