// The command bridge through the real web view: the permission check, requests that do not
// come from the app's own page, and the page globals that the shell installs.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeFromPage, launchApp, type AppSession } from '../harness/app.js';
import { pickFolderFromPage } from '../harness/gtk-dialogs.js';

// One write_file request made by hand, as a page without the bridge script would have to.
const SEND_WRITE = `
  async function sendWrite({ key, method, mode, path }) {
    const headers = { 'Content-Type': 'application/octet-stream', path: encodeURIComponent(path), options: 'undefined' };
    if (key !== null) headers['Vaskel-Invoke-Key'] = key;
    const init = { method, mode, headers };
    if (method === 'POST') init.body = new Uint8Array([1, 2, 3]);
    const report = { origin: self.origin, bridge: typeof window.__VASKEL_INTERNALS__ };
    try {
      const response = await fetch('ipc://localhost/' + encodeURIComponent('plugin:fs|write_file'), init);
      return { ...report, status: response.status, text: response.type === 'opaque' ? null : await response.text() };
    } catch (error) {
      return { ...report, error: String(error) };
    }
  }`;

interface WriteReport {
  origin: string;
  bridge: string;
  status?: number;
  text?: string | null;
  error?: string;
}

interface HandMadeWrite {
  key: string | null;
  method: 'POST' | 'GET';
  mode: 'cors' | 'no-cors';
  path: string;
}

// Sends the request from the top page, or from a frame of another origin: a data: document or a
// sandboxed srcdoc document, both with an opaque origin.
async function sendHandMadeWrite(
  driver: WebDriver,
  from: 'page' | 'data-frame' | 'sandboxed-frame',
  request: HandMadeWrite,
): Promise<WriteReport> {
  return driver.executeAsyncScript(
    `const [from, request, done] = arguments;
     ${SEND_WRITE}
     if (from === 'page') { sendWrite(request).then(done); return; }
     const frame = document.createElement('iframe');
     const body = '<script>' + sendWrite.toString() +
       ';sendWrite(' + JSON.stringify(request) + ').then((r) => parent.postMessage(r, "*"));<\\/script>';
     window.addEventListener('message', function answer(event) {
       if (event.source !== frame.contentWindow) return;
       window.removeEventListener('message', answer);
       frame.remove();
       done(event.data);
     });
     if (from === 'data-frame') {
       frame.src = 'data:text/html;charset=utf-8,' + encodeURIComponent(body);
     } else {
       frame.setAttribute('sandbox', 'allow-scripts');
       frame.srcdoc = body;
     }
     document.body.appendChild(frame);`,
    from,
    request,
  );
}

// The per-run key is kept inside the bridge script; page code of the same origin can still
// watch it being set on the headers object. The test uses that to hand the key to a foreign
// frame, so that only the frame's origin tells its request apart.
async function observeInvokeKey(driver: WebDriver): Promise<string> {
  return driver.executeScript(`
    let key = null;
    Object.defineProperty(Object.prototype, 'Vaskel-Invoke-Key', {
      configurable: true,
      set(value) { key = value; },
    });
    try {
      window.__VASKEL_INTERNALS__.invoke('plugin:app|version').catch(() => {});
    } finally {
      delete Object.prototype['Vaskel-Invoke-Key'];
    }
    return key;`);
}

// The key with its last character changed.
function otherKey(key: string): string {
  return key.slice(0, -1) + (key.endsWith('0') ? '1' : '0');
}

describe('the command bridge', () => {
  let session: AppSession;
  let picked: string;
  let key: string;

  beforeAll(async () => {
    session = await launchApp();
    picked = join(session.sandbox.home, 'Picked');
    mkdirSync(picked);
    const pick = await pickFolderFromPage(session.driver, session.sandbox, picked);
    expect(pick).toEqual({ ok: true, value: picked });
    key = await observeInvokeKey(session.driver);
  });
  afterAll(async () => {
    await session?.close();
  });

  it('answers granted commands', async () => {
    const { driver } = session;
    expect(await invokeFromPage(driver, 'plugin:path|join', { paths: ['/home/ann/Out', 'a-vaskel.png'] })).toEqual({
      ok: true,
      value: '/home/ann/Out/a-vaskel.png',
    });
    const version = await invokeFromPage(driver, 'plugin:app|version');
    expect(version.ok).toBe(true);
    expect(version.value).toMatch(/^\d+\.\d+\.\d+$/);
  });

  it.each([
    { command: 'plugin:fs|remove', error: 'Command plugin:fs|remove not allowed by ACL' },
    { command: 'plugin:fs|rename', error: 'Command plugin:fs|rename not allowed by ACL' },
    { command: 'plugin:shell|execute', error: 'Command plugin:shell|execute not allowed by ACL' },
    { command: 'plugin:menu|new', error: 'Command new not found' },
    { command: 'plugin:tray|set_tooltip', error: 'Command set_tooltip not found' },
  ])('refuses $command with "$error" and changes nothing', async ({ command, error }) => {
    const kept = join(picked, 'kept.txt');
    writeFileSync(kept, 'kept');
    const target = join(picked, 'renamed.txt');
    expect(
      await invokeFromPage(session.driver, command, { path: kept, oldPath: kept, newPath: target, program: 'rm' }),
    ).toEqual({ ok: false, error });
    expect(readFileSync(kept, 'utf8')).toBe('kept');
    expect(existsSync(target)).toBe(false);
  });

  it('writes a hand-made request with the key from the page itself', async () => {
    // The control for the refusals below: the same request, from the page's own origin.
    const path = join(picked, 'from-page.bin');
    const report = await sendHandMadeWrite(session.driver, 'page', { key, method: 'POST', mode: 'cors', path });
    expect(report).toMatchObject({ origin: 'page://localhost', status: 200, text: 'null' });
    expect([...readFileSync(path)]).toEqual([1, 2, 3]);
  });

  const refusedText = 'Command plugin:fs|write_file not allowed by ACL';
  it.each([
    { what: 'without the key', from: 'page', key: 'none', method: 'POST', mode: 'cors', seen: { status: 400, text: refusedText } },
    { what: 'with a wrong key', from: 'page', key: 'wrong', method: 'POST', mode: 'cors', seen: { status: 400, text: refusedText } },
    { what: 'as a GET', from: 'page', key: 'run', method: 'GET', mode: 'cors', seen: { status: 400, text: refusedText } },
    { what: 'in no-cors mode', from: 'page', key: 'run', method: 'POST', mode: 'no-cors', seen: { status: 0, text: null } },
    { what: 'from a data: frame', from: 'data-frame', key: 'run', method: 'POST', mode: 'cors', seen: { origin: 'null', bridge: 'undefined' } },
    { what: 'from a sandboxed frame', from: 'sandboxed-frame', key: 'run', method: 'POST', mode: 'cors', seen: { origin: 'null', bridge: 'undefined' } },
  ] as const)('refuses a write $what and writes nothing', async ({ what, from, key: keyKind, method, mode, seen }) => {
    const path = join(picked, `${what.replace(/\W+/g, '-')}.bin`);
    const sentKey = keyKind === 'none' ? null : keyKind === 'wrong' ? otherKey(key) : key;
    const report = await sendHandMadeWrite(session.driver, from, { key: sentKey, method, mode, path });
    expect(report).toMatchObject(seen);
    if (from !== 'page') {
      // The refusal carries no permission for another origin to read it.
      expect(report.error).toMatch(/TypeError/);
    }
    expect(existsSync(path)).toBe(false);
  });

  it('keeps OsFacts and the bridge global in place whatever the page does', async () => {
    // Strict code, where a refused assignment or deletion throws instead of doing nothing.
    const result = await session.driver.executeScript(`return (function () {
      'use strict';
      const attempts = {};
      const attempt = (name, action) => {
        try { action(); attempts[name] = 'done'; } catch (error) { attempts[name] = error.constructor.name; }
      };
      const facts = window.OsFacts;
      const internals = window.__VASKEL_INTERNALS__;
      for (const name of ['OsFacts', '__VASKEL_INTERNALS__']) {
        attempt(name + ' assign', () => { window[name] = { platform: 'macos' }; });
        attempt(name + ' define', () => Object.defineProperty(window, name, { value: {} }));
        attempt(name + ' define getter', () => Object.defineProperty(window, name, { get: () => ({}) }));
        attempt(name + ' delete', () => { delete window[name]; });
      }
      attempt('invoke replace', () => { internals.invoke = () => Promise.resolve('fake'); });
      attempt('metadata replace', () => { internals.metadata.windowLabel = 'other'; });
      return {
        attempts,
        platform: window.OsFacts.platform,
        sameFacts: window.OsFacts === facts,
        sameInternals: window.__VASKEL_INTERNALS__ === internals,
        metadata: { ...window.__VASKEL_INTERNALS__.metadata },
      };
    })();`);
    const refusals = Object.fromEntries(
      ['OsFacts', '__VASKEL_INTERNALS__'].flatMap((name) =>
        ['assign', 'define', 'define getter', 'delete'].map((how) => [`${name} ${how}`, 'TypeError']),
      ),
    );
    expect(result).toEqual({
      attempts: { ...refusals, 'invoke replace': 'TypeError', 'metadata replace': 'TypeError' },
      platform: 'linux',
      sameFacts: true,
      sameInternals: true,
      metadata: { windowLabel: 'main', webviewLabel: 'main' },
    });
    expect(await invokeFromPage(session.driver, 'plugin:path|join', { paths: ['a', 'b'] })).toEqual({ ok: true, value: 'a/b' });
  });

  it('installs its page scripts again on every load', async () => {
    const { driver } = session;
    await driver.navigate().refresh();
    await driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete', 20_000);
    const globals = await driver.executeScript(`
      const isNative = (f) => /\\[native code\\]/.test(Function.prototype.toString.call(f));
      return {
        facts: { ...window.OsFacts },
        nativeAlert: isNative(window.alert),
        nativeConfirm: isNative(window.confirm),
        labels: { ...window.__VASKEL_INTERNALS__.metadata },
      };`);
    expect(globals).toMatchObject({
      facts: { platform: 'linux', os_type: 'linux', family: 'unix', eol: '\n', exe_extension: '' },
      nativeAlert: false,
      nativeConfirm: false,
      labels: { windowLabel: 'main', webviewLabel: 'main' },
    });
  });
});
