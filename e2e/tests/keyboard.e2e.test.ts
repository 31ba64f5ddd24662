// The whole work with the keyboard alone: real key presses on the test display import photos
// through the web view's own file chooser, select them, change the settings in the dialog and the
// colour picker, and export them. No WebDriver: the page is read as a screen reader reads it,
// through the accessibility tree (AT-SPI), and the result from the written files.
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { accessibilityEnv, accessibleDocument, findNodes, focusedNode, type AccessibleNode } from '../harness/accessibility.js';
import { APP_NAME, startSandbox, type Sandbox } from '../harness/app.js';
import { startAppProcess, waitFor, type AppProcess } from '../harness/app-process.js';
import { acknowledgeMessage, chooseAllFilesIn, chooseFolder, pressKeys, type AppWindow } from '../harness/gtk-dialogs.js';
import { containsAt, distinctPixels, gradientPhoto, readPng, writePng, type Bitmap } from '../harness/images.js';

const DROP_ZONE = /^Drop images here\s+or click to browse$/;

interface Seen {
  role: string;
  name: string;
  checked: boolean;
}

const seen = (node: AccessibleNode | undefined): Seen | undefined =>
  node && { role: node.role, name: node.name, checked: node.states.includes('checked') };

describe('the keyboard alone', () => {
  let sandbox: Sandbox;
  let env: NodeJS.ProcessEnv;
  let app: AppProcess;
  let window: AppWindow;
  let work: string;
  const photos: Record<string, Bitmap> = {};

  const press = (...keys: string[]) => pressKeys(sandbox, app.windowId, ...keys);

  async function page(): Promise<AccessibleNode> {
    return waitFor('the page in the accessibility tree', async () => (await accessibleDocument(env, APP_NAME)) ?? undefined, 30_000);
  }

  // Waits until the page shows what `accept` looks for, and returns it.
  async function pageWhere<T>(what: string, accept: (document: AccessibleNode) => T | undefined): Promise<T> {
    return waitFor(what, async () => accept(await page()), 20_000);
  }

  const focusIs = (role: string, name: string | RegExp) => (document: AccessibleNode) => {
    const focused = focusedNode(document);
    if (!focused || focused.role !== role) return undefined;
    return (typeof name === 'string' ? focused.name === name : name.test(focused.name)) ? focused : undefined;
  };

  // Tab (or Shift+Tab) once, and what took the focus.
  async function tab(backwards = false): Promise<Seen> {
    const before = focusedNode(await page());
    await press(backwards ? 'shift+Tab' : 'Tab');
    const after = await pageWhere('the focus to move', (document) => {
      const focused = focusedNode(document);
      return focused && (focused.name !== before?.name || focused.role !== before?.role) ? focused : undefined;
    });
    return seen(after)!;
  }

  async function tabTo(role: string, name: string | RegExp, backwards = false): Promise<void> {
    for (let step = 0; step < 30; step++) {
      if (focusIs(role, name)(await page())) return;
      await tab(backwards);
    }
    throw new Error(`Tab did not reach the ${role} ${name}`);
  }

  const checkBoxes = async (): Promise<Seen[]> =>
    findNodes(await page(), (node) => node.role === 'check box' && /\.png$/.test(node.name)).map((node) => seen(node)!);

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-keyboard-'));
    mkdirSync(join(work, 'photos'));
    for (const [index, name] of ['a', 'b', 'c'].entries()) {
      photos[name] = gradientPhoto(40, 30, index);
      writePng(join(work, 'photos', `${name}.png`), photos[name]);
    }
    writeFileSync(join(work, 'photos', 'notes.txt'), 'not an image\n');
    sandbox = await startSandbox();
    env = await accessibilityEnv(sandbox);
    app = await startAppProcess(sandbox, env);
    window = { sandbox, windowId: app.windowId };
    await page();
  });
  afterAll(async () => {
    await sandbox?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('reaches every control of the empty page with Tab, in reading order, and goes round', async () => {
    const order: Seen[] = [];
    for (let step = 0; step < 9; step++) order.push(await tab());
    expect(order.map(({ role, name }) => `${role}: ${name}`)).toEqual([
      'push button: Settings',
      'push button: Minimize',
      'push button: Close',
      'push button: Select All',
      'push button: Clear',
      'push button: Export',
      'push button: Export Settings',
      expect.stringMatching(/^push button: Drop images here\s+or click to browse$/),
      'push button: Settings',
    ]);
  });

  it('imports through the file chooser that Enter on the drop zone opens', async () => {
    await tabTo('push button', DROP_ZONE, true);
    await press('Return');
    await chooseAllFilesIn(window, join(work, 'photos'));
    await pageWhere('three cards', (document) => (findNodes(document, (node) => node.role === 'check box').length === 3 ? true : undefined));
    expect(await checkBoxes()).toEqual([
      { role: 'check box', name: 'a.png', checked: true },
      { role: 'check box', name: 'b.png', checked: false },
      { role: 'check box', name: 'c.png', checked: false },
    ]);
  });

  it('selects every card with Ctrl+A and toggles the focused one with Space', async () => {
    await tabTo('push button', 'Select All');
    await press('ctrl+a');
    await pageWhere('all three selected', (document) => findNodes(document, (node) => node.name === 'Export (3)')[0]);
    expect((await checkBoxes()).map((box) => box.checked)).toEqual([true, true, true]);

    await tabTo('check box', 'b.png');
    await press('space');
    await pageWhere('b.png unchecked', (document) => findNodes(document, (node) => node.name === 'Export (2)')[0]);
    expect((await checkBoxes()).map((box) => box.checked)).toEqual([true, false, true]);
    // The rebuilt gallery kept the focus on the card.
    expect(seen(focusedNode(await page()))).toEqual({ role: 'check box', name: 'b.png', checked: false });
  });

  it('changes the ratio and the colour in the settings dialog, which keeps the focus and gives it back', async () => {
    await tabTo('push button', 'Export Settings', true);
    await press('Return');
    const dialog = await pageWhere('the settings dialog', (document) => findNodes(document, (node) => node.role === 'dialog')[0]);
    expect(dialog.name).toBe('Export Settings');
    await pageWhere('the focus in the dialog', focusIs('entry', 'Vertical Ratio width'));

    // Tab goes round inside the dialog.
    const round: string[] = [];
    for (let step = 0; step < 9; step++) round.push((await tab()).name);
    expect(round).toEqual([
      'Vertical Ratio height',
      'Horizontal Ratio width',
      'Horizontal Ratio height',
      'Frame Color picker',
      'Frame Color hex value',
      'Select Main Color',
      'Use blurred image',
      'Save & Close',
      'Vertical Ratio width',
    ]);

    await tabTo('entry', 'Horizontal Ratio width');
    await press('ctrl+a');
    await sandbox.x('xdotool', 'type', '2');
    await tab();
    await press('ctrl+a');
    await sandbox.x('xdotool', 'type', '1');

    await tabTo('push button', 'Frame Color picker');
    await press('Return');
    await pageWhere('the picker', (document) => findNodes(document, (node) => node.name === 'Saturation and brightness')[0]);
    await tabTo('slider', 'Saturation and brightness');
    await press(...Array<string>(10).fill('shift+Up'), ...Array<string>(5).fill('shift+Right'));
    await tabTo('slider', 'Hue');
    await press(...Array<string>(12).fill('shift+Right'));
    await tabTo('slider', 'Opacity');
    await press(...Array<string>(5).fill('shift+Left'));
    const hex = await pageWhere('the colour in the hex field', (document) =>
      findNodes(document, (node) => node.name === 'Frame Color hex value' && node.text === '#80ff8080')[0],
    );
    expect(hex.text).toBe('#80ff8080');
    const sliders = findNodes(await page(), (node) => node.role === 'slider').map((node) => [node.name, node.value]);
    expect(sliders).toEqual([
      ['Saturation and brightness', 50],
      ['Hue', 120],
      ['Opacity', 50],
    ]);

    // Leaving the picker closes it.
    await tab();
    await pageWhere('the picker closed', (document) =>
      findNodes(document, (node) => node.role === 'slider').length === 0 ? true : undefined,
    );
    await tabTo('push button', 'Save & Close');
    await press('Return');
    await pageWhere('the dialog closed', (document) =>
      findNodes(document, (node) => node.role === 'dialog').length === 0 ? true : undefined,
    );
    await pageWhere('the focus back on the settings button', focusIs('push button', 'Export Settings'));
  });

  it('exports the selection with the new settings', async () => {
    await tabTo('push button', 'Export (2)', true);
    await press('Return');
    const folder = join(work, 'export');
    mkdirSync(folder);
    await chooseFolder(window, folder);
    expect(await acknowledgeMessage(window)).toBe('Exported 2/2 images.');

    expect(readdirSync(folder).sort()).toEqual(['a-vaskel.png', 'c-vaskel.png']);
    for (const name of ['a', 'c']) {
      const framed = readPng(join(folder, `${name}-vaskel.png`));
      // 40 x 30 on the horizontal ratio 2:1, in the half-transparent green of the picker.
      expect([name, framed.width, framed.height]).toEqual([name, 60, 30]);
      expect(containsAt(framed, photos[name], 10, 0), name).toBe(true);
      expect(distinctPixels(framed, 0, 0, 10, 30)).toEqual(['128,255,128,128']);
    }
  });
});
