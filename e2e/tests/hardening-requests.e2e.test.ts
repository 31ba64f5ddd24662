// Hostile requests through the real web view: malformed and mistyped arguments, invalid UTF-8,
// a 1 GB body, hundreds of requests at once, and requests from another origin or none. Each
// gets a clear error, the app stays up, and nothing is written outside the picked folder.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { chooseFolder, FOLDER_CHOOSER_TITLE } from '../harness/gtk-dialogs.js';
import { closeAndCollectReports, hardeningSandbox } from '../harness/hardening.js';

interface Outcome {
  ok: boolean;
  value?: unknown;
  error?: string;
}

// A request body as the test describes it: JSON, raw bytes, or `zeros` bytes of 0 made in the page.
type Body = { json: unknown } | { bytes: number[] } | { zeros: number };

const PAGE_HELPERS = `
  window.__bodyOf = (body) => {
    if ('json' in body) return body.json;
    if ('bytes' in body) return new Uint8Array(body.bytes);
    return new ArrayBuffer(body.zeros);
  };
  window.__send = (command, body, headers) =>
    window.__VASKEL_INTERNALS__.invoke(command, window.__bodyOf(body), { headers })
      .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));
  window.__fetch = (url, init) => fetch(url, init)
    .then(async (response) => ({ status: response.status, text: await response.text() }),
          (error) => ({ status: 0, text: String(error) }));`;

function utf8(text: string): number[] {
  return [...Buffer.from(text, 'utf8')];
}

describe('hostile requests', () => {
  let session: AppSession | undefined;
  let work: string;
  let picked: string;
  let outside: string;

  const driver = () => session!.driver;

  const send = (command: string, body: Body = { json: {} }, headers: Record<string, string> = {}): Promise<Outcome> =>
    driver().executeAsyncScript(
      'const [command, body, headers, done] = arguments; window.__send(command, body, headers).then(done);',
      command,
      body,
      headers,
    );

  const rawFetch = (url: string, init: Record<string, unknown>): Promise<{ status: number; text: string }> =>
    driver().executeAsyncScript('const [url, init, done] = arguments; window.__fetch(url, init).then(done);', url, init);

  // Whether the app still answers: a path join of two names.
  const answers = async (): Promise<boolean> => {
    const outcome = await send('plugin:path|join', { json: { paths: ['/a', 'b'] } });
    return outcome.ok && outcome.value === '/a/b';
  };

  const windowState = async (): Promise<string> =>
    session!.sandbox.x('xprop', '-id', session!.windowId, 'WM_STATE');

  const residentBytes = (): number => {
    const status = readFileSync(`/proc/${session!.appPid()}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+) kB/.exec(status)![1]) * 1024;
  };

  const encoded = (path: string) => encodeURIComponent(path);

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-hardening-requests-'));
    picked = join(work, 'Picked');
    outside = join(work, 'Outside');
    mkdirSync(picked);
    mkdirSync(outside);
    session = await launchApp(await hardeningSandbox());
    await driver().executeScript(PAGE_HELPERS);
    // The user picks one folder, as for an export.
    await driver().executeScript(
      `window.__picked = undefined;
       window.__send('plugin:dialog|open', { json: { options: { directory: true, multiple: false, title: arguments[0] } } })
         .then((outcome) => { window.__picked = outcome; });`,
      FOLDER_CHOOSER_TITLE,
    );
    await chooseFolder(session, picked);
    await driver().wait(async () => (await driver().executeScript('return window.__picked')) !== undefined, 10_000);
    expect(await driver().executeScript('return window.__picked')).toEqual({ ok: true, value: picked });
  });
  afterAll(async () => {
    if (session) await closeAndCollectReports(session);
    rmSync(work, { recursive: true, force: true });
  });

  it('answers malformed JSON, wrong types and missing fields with their errors', async () => {
    const cases: Array<[string, Body, Record<string, string>, string]> = [
      ['plugin:path|join', { bytes: utf8('{"paths": [') }, {}, 'invalid args: the request body is not JSON'],
      ['plugin:path|join', { bytes: utf8('{"paths": ["a"]} trailing') }, {}, 'invalid args: the request body is not JSON'],
      ['plugin:path|join', { json: [1, 2] }, {}, 'invalid args: expected a JSON object'],
      ['plugin:path|join', { json: { paths: 'a' } }, {}, 'invalid type for key paths'],
      ['plugin:path|join', { json: { paths: ['a', 2] } }, {}, 'invalid type for key paths'],
      ['plugin:path|join', { json: {} }, {}, 'missing required key paths'],
      ['plugin:path|basename', { json: { path: null } }, {}, 'invalid type for key path'],
      ['plugin:window-state|restore_state', { json: { label: 7 } }, {}, 'invalid type for key label'],
      ['plugin:window-state|restore_state', { json: { label: 'nowhere' } }, {}, "Couldn't find window with label: nowhere"],
      ['plugin:window-state|save_window_state', { json: { flags: 64 } }, {}, 'Invalid state flags bits: 64'],
      ...[-1, 1e300, 4294967296, 1.5, '63'].map((flags): [string, Body, Record<string, string>, string] => [
        'plugin:window-state|save_window_state',
        { json: { flags } },
        {},
        'invalid value for key flags: expected an unsigned 32-bit integer',
      ]),
      ['plugin:fs|write_file', { bytes: [1, 2, 3] }, {}, 'missing file path'],
      ['plugin:fs|write_file', { json: [1, 2, 300] }, { path: encoded(join(picked, 'array.png')) }, 'unexpected invoke body'],
      ['plugin:fs|write_file', { json: { not: 'bytes' } }, { path: encoded(join(picked, 'object.png')) }, 'unexpected invoke body'],
      ['plugin:fs|remove', { json: { path: picked } }, {}, 'Command plugin:fs|remove not allowed by ACL'],
      ['plugin:fs|write', { json: {} }, {}, 'Command write not found'],
    ];
    for (const [command, body, headers, error] of cases) {
      expect(await send(command, body, headers), `${command} ${JSON.stringify(body)}`).toEqual({ ok: false, error });
    }
    expect(readdirSync(picked)).toEqual([]);
    expect(await answers()).toBe(true);
  });

  it('answers invalid UTF-8 in the command, the path field and the JSON with errors', async () => {
    const invalidCommand = await rawFetch('ipc://localhost/plugin%3Apath%7Cjoin%FF', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{"paths":["a"]}',
    });
    expect(invalidCommand).toEqual({ status: 400, text: 'invalid bridge request' });

    const write = (path: string) => send('plugin:fs|write_file', { bytes: [1, 2, 3] }, { path, options: 'undefined' });
    expect(await write(`${encoded(picked)}%2F%FF%FE.png`)).toEqual({ ok: false, error: 'path is not a valid UTF-8' });
    expect(await write(`${encoded(picked)}%2F%C3.png`)).toEqual({ ok: false, error: 'path is not a valid UTF-8' });

    for (const json of [
      [...utf8('{"paths":["'), 0xff, 0xfe, ...utf8('"]}')],
      [...utf8('{"paths":["'), 0xed, 0xa0, 0x80, ...utf8('"]}')],
      utf8('{"paths":["\\ud800"]}'),
    ]) {
      expect(await send('plugin:path|join', { bytes: json })).toEqual({
        ok: false,
        error: 'invalid args: the request body is not JSON',
      });
    }
    expect(readdirSync(picked)).toEqual([]);
    expect(await answers()).toBe(true);
  });

  it('refuses a 1 GB write outside the picked folder without writing and gives the memory back', async () => {
    const before = residentBytes();
    const target = join(outside, 'big.png');
    expect(
      await send('plugin:fs|write_file', { zeros: 1_000_000_000 }, { path: encoded(target), options: 'undefined' }),
    ).toEqual({ ok: false, error: `forbidden path: ${target}` });
    // A command that takes JSON arguments does not read such a body.
    expect(await send('plugin:path|join', { zeros: 1_000_000_000 })).toEqual({
      ok: false,
      error: 'request body too large',
    });
    expect(readdirSync(outside)).toEqual([]);
    expect(await answers()).toBe(true);
    // The body is not kept: the app's memory comes back to about where it was.
    let after = residentBytes();
    for (let waited = 0; after > before + 256e6 && waited < 50; waited++) {
      await sleep(200);
      after = residentBytes();
    }
    expect(after).toBeLessThan(before + 256e6);
  }, 300_000);

  it('answers 500 path joins sent at once, each with its own answer', async () => {
    const outcomes = (await driver().executeAsyncScript(
      `const [folder, done] = arguments;
       Promise.all(Array.from({ length: 500 }, (_, i) =>
         window.__send('plugin:path|join', { json: { paths: [folder, 'photo-' + i + '.png'] } }, {}))).then(done);`,
      picked,
    )) as Outcome[];
    expect(outcomes).toHaveLength(500);
    outcomes.forEach((outcome, i) => expect(outcome).toEqual({ ok: true, value: `${picked}/photo-${i}.png` }));
  });

  it('refuses requests without the page key, without a POST, from another origin or with no origin', async () => {
    const join2 = 'ipc://localhost/plugin%3Apath%7Cjoin';
    const refusal = { status: 400, text: 'Command plugin:path|join not allowed by ACL' };
    const json = { 'Content-Type': 'application/json' };
    expect(await rawFetch(join2, { method: 'POST', headers: json, body: '{"paths":["a","b"]}' })).toEqual(refusal);
    expect(
      await rawFetch(join2, {
        method: 'POST',
        headers: { ...json, 'Vaskel-Invoke-Key': 'guessed' },
        body: '{"paths":["a","b"]}',
      }),
    ).toEqual(refusal);
    expect(await rawFetch(join2, { method: 'GET' })).toEqual(refusal);

    // No origin at all: the answer is opaque, so the test watches for the effect instead.
    const minimize = 'ipc://localhost/plugin%3Awindow%7Cminimize';
    const noCors = await rawFetch(minimize, { method: 'POST', mode: 'no-cors', body: '{"label":"main"}' });
    expect(noCors.status).toBe(0);

    // A document of another origin (a data: frame has an opaque one) tries to write into the
    // picked folder and to minimise the window.
    const evil = join(picked, 'evil.png');
    const frameScript = `
      const write = fetch('ipc://localhost/plugin%3Afs%7Cwrite_file', { method: 'POST',
        headers: { path: ${JSON.stringify(encoded(evil))}, 'Content-Type': 'application/octet-stream' },
        body: new Uint8Array([1, 2, 3]) });
      const minimize = fetch(${JSON.stringify(minimize)}, { method: 'POST', body: '{"label":"main"}' });
      Promise.allSettled([write, minimize]).then((results) =>
        parent.postMessage(results.map((r) => r.status), '*'));`;
    const frameOutcome = await driver().executeAsyncScript(
      `const [source, done] = arguments;
       addEventListener('message', (event) => done(event.data), { once: true });
       const frame = document.createElement('iframe');
       frame.src = 'data:text/html,' + encodeURIComponent('<script>' + source + '</' + 'script>');
       document.body.appendChild(frame);`,
      frameScript,
    );
    // The answers carry the page origin only, so the frame cannot even read its refusals.
    expect(frameOutcome).toEqual(['rejected', 'rejected']);

    expect(await windowState()).toMatch(/window state: Normal/);
    expect(readdirSync(picked)).toEqual([]);
    expect(await answers()).toBe(true);
  });

  it('writes into the picked folder only, and nowhere else', async () => {
    const write = (path: string) =>
      send('plugin:fs|write_file', { bytes: [1, 2, 3] }, { path: encoded(path), options: 'undefined' });
    expect(await write(join(picked, 'ok.png'))).toEqual({ ok: true, value: null });
    const refusals: Array<[string, string]> = [
      [join(outside, 'x.png'), `forbidden path: ${join(outside, 'x.png')}`],
      [join(picked, 'sub', 'x.png'), `forbidden path: ${join(picked, 'sub', 'x.png')}`],
      [join(picked, '.hidden.png'), `forbidden path: ${join(picked, '.hidden.png')}`],
      [`${picked}/../Outside/x.png`, 'cannot traverse directory, rewrite the path without the use of `../`'],
      [`file://elsewhere${outside}/x.png`, 'URL is not a valid path'],
      [`file://${outside}/x.png`, `forbidden path: ${outside}/x.png`],
    ];
    for (const [path, error] of refusals) expect(await write(path), path).toEqual({ ok: false, error });
    expect(readdirSync(picked)).toEqual(['ok.png']);
    expect([...readFileSync(join(picked, 'ok.png'))]).toEqual([1, 2, 3]);
    expect(readdirSync(outside)).toEqual([]);
  });

  it('leaves no sanitizer report when the app has exited', async () => {
    const ending = session!;
    session = undefined;
    expect(await closeAndCollectReports(ending)).toEqual([]);
  });
});
