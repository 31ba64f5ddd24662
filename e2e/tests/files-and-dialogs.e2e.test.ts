// The folder chooser, the folders it makes writable, and the message and question boxes behind
// the page's alert and confirm, in the real app with GTK's own dialogs.
import { createHash, randomBytes } from 'node:crypto';
import { existsSync, lstatSync, mkdirSync, readdirSync, readFileSync, statSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, WINDOW_TITLE, type AppSession } from '../harness/app.js';
import { closeMessageBoxes, messageBoxes, pickFolderFromPage, pressKeys, waitForDialogs } from '../harness/gtk-dialogs.js';
import { awaitPageRequest, writeFileFromPage } from '../harness/page-requests.js';

const sha256 = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');

describe('the folder chooser and the folders it makes writable', () => {
  let session: AppSession;
  let exports: string;
  let second: string;
  let sibling: string;

  beforeAll(async () => {
    session = await launchApp();
    const home = session.sandbox.home;
    exports = join(home, 'Exports');
    second = join(home, 'Second');
    sibling = join(home, 'Sibling');
    for (const folder of [join(exports, 'sub'), second, sibling]) mkdirSync(folder, { recursive: true });
  });
  afterAll(async () => {
    await session?.close();
  });

  // Every file under the folders the refusals aim at, with its size.
  function listing(): string[] {
    return [exports, sibling].flatMap((folder) =>
      readdirSync(folder, { recursive: true, encoding: 'utf8' })
        .map((name) => `${join(folder, name)} ${lstatSync(join(folder, name)).size}`)
        .sort(),
    );
  }

  async function writeBytes(path: string, bytes = randomBytes(96 * 1024)) {
    const result = await writeFileFromPage(session.driver, path, bytes);
    return { result, bytes };
  }

  it('answers null when the chooser is cancelled, and nothing becomes writable', async () => {
    const { driver, sandbox } = session;
    expect(await pickFolderFromPage(driver, sandbox, null)).toEqual({ ok: true, value: null });
    const path = join(exports, 'after-cancel.png');
    expect((await writeBytes(path)).result).toEqual({ ok: false, error: `forbidden path: ${path}` });
    expect(existsSync(path)).toBe(false);
  });

  it('answers the typed folder, whose direct children then take exactly the bytes sent', async () => {
    const { driver, sandbox } = session;
    expect(await pickFolderFromPage(driver, sandbox, exports)).toEqual({ ok: true, value: exports });
    const path = join(exports, 'photo-vaskel.png');
    const { result, bytes } = await writeBytes(path);
    expect(result).toEqual({ ok: true, value: null });
    expect(sha256(readFileSync(path))).toBe(sha256(bytes));
    // The shell runs with the umask it inherited from this test process.
    expect(statSync(path).mode & 0o777).toBe(0o666 & ~process.umask());
  });

  it.each([
    { what: 'a grandchild', path: () => join(exports, 'sub', 'deep.png'), error: (p: string) => `forbidden path: ${p}` },
    { what: 'a sibling folder', path: () => join(sibling, 'x.png'), error: (p: string) => `forbidden path: ${p}` },
    { what: 'the picked folder itself', path: () => exports, error: (p: string) => `failed to open file at path: ${p} with error: Is a directory` },
    { what: 'a dot-file', path: () => join(exports, '.hidden.png'), error: (p: string) => `forbidden path: ${p}` },
    {
      what: 'a link in the folder that points outside it',
      path: () => {
        const link = join(exports, 'link-out.png');
        if (!existsSync(link)) symlinkSync(join(sibling, 'through-link.png'), link);
        return link;
      },
      error: (p: string) => `forbidden path: ${p}`,
    },
    {
      what: 'a path through ".."',
      path: () => `${exports}/../Sibling/x.png`,
      error: () => 'cannot traverse directory, rewrite the path without the use of `../`',
    },
  ])('refuses $what with the exact text and writes nothing', async ({ path, error }) => {
    const target = path();
    const before = listing();
    expect((await writeBytes(target)).result).toEqual({ ok: false, error: error(target) });
    expect(listing()).toEqual(before);
  });

  it('keeps every picked folder writable across a page reload and a second pick', async () => {
    const { driver, sandbox } = session;
    await driver.navigate().refresh();
    await driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete', 20_000);
    expect((await writeBytes(join(exports, 'after-reload.png'))).result).toEqual({ ok: true, value: null });

    expect(await pickFolderFromPage(driver, sandbox, second)).toEqual({ ok: true, value: second });
    for (const folder of [second, exports]) {
      const path = join(folder, 'after-second-pick.png');
      const { result, bytes } = await writeBytes(path);
      expect(result).toEqual({ ok: true, value: null });
      expect(sha256(readFileSync(path))).toBe(sha256(bytes));
    }
  });
});

describe('a picked folder beside one whose name differs only in letter case', () => {
  let session: AppSession;
  let home: string;

  beforeAll(async () => {
    session = await launchApp();
    home = session.sandbox.home;
    for (const name of ['Out', 'out', 'Ärger', 'ärger']) mkdirSync(join(home, name));
  });
  afterAll(async () => {
    await session?.close();
  });

  const write = (path: string) => writeFileFromPage(session.driver, path, randomBytes(4096));
  const names = (folder: string) => readdirSync(join(home, folder)).sort();

  it.each([
    { picked: 'Out', sibling: 'out' },
    { picked: 'Ärger', sibling: 'ärger' },
  ])('writes into $picked, whatever the case of the names inside it, and refuses $sibling', async ({ picked, sibling }) => {
    const { driver, sandbox } = session;
    const folder = join(home, picked);
    expect(await pickFolderFromPage(driver, sandbox, folder)).toEqual({ ok: true, value: folder });

    const refused = join(home, sibling, 'x.png');
    expect(await write(refused)).toEqual({ ok: false, error: `forbidden path: ${refused}` });
    expect(names(sibling)).toEqual([]);

    expect(await write(join(folder, 'photo.png'))).toEqual({ ok: true, value: null });
    expect(await write(join(folder, 'PHOTO.PNG'))).toEqual({ ok: true, value: null });
    expect(names(picked)).toEqual(['PHOTO.PNG', 'photo.png']);
  });
});

describe("the page's alert and confirm", () => {
  let session: AppSession;

  beforeAll(async () => {
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
  });

  it('returns from alert while its box is still open, and opens a box per alert', async () => {
    const { driver, sandbox } = session;
    expect(await driver.executeScript("return [alert('First'), 'went on']")).toEqual([null, 'went on']);
    const [first] = await waitForDialogs(sandbox, WINDOW_TITLE, 1);
    expect(await driver.executeScript("alert('Second'); alert(3); return 'went on'")).toBe('went on');
    const boxes = await waitForDialogs(sandbox, WINDOW_TITLE, 3);
    expect(boxes).toContain(first);
    await closeMessageBoxes(sandbox);
    expect(await messageBoxes(sandbox)).toEqual([]);
  });

  it.each([
    { press: 'OK (alt+o)', keys: ['alt+o'], answer: true },
    { press: 'Cancel (alt+c)', keys: ['alt+c'], answer: false },
    { press: 'Escape', keys: ['Escape'], answer: false },
    { press: 'Return, which goes to Cancel', keys: ['Return'], answer: false },
  ])('resolves confirm to $answer for $press', async ({ keys, answer }) => {
    const { driver, sandbox } = session;
    const request = await driver.executeScript(`
      const requests = (window.__e2eRequests ??= { next: 0, outcomes: {} });
      const id = requests.next++;
      requests.outcomes[id] = null;
      const pending = confirm('Replace the files?');
      pending.then((value) => { requests.outcomes[id] = { ok: true, value }; },
                   (error) => { requests.outcomes[id] = { ok: false, error: String(error) }; });
      return { id, isPromise: pending instanceof Promise };`) as { id: number; isPromise: boolean };
    expect(request.isPromise).toBe(true);
    const [box] = await waitForDialogs(sandbox, WINDOW_TITLE, 1);
    await pressKeys(sandbox, box, ...keys);
    expect(await awaitPageRequest(driver, request.id)).toEqual({ ok: true, value: answer });
    expect(await messageBoxes(sandbox)).toEqual([]);
  });
});
