// Moving, maximising, minimising and closing the frameless window: real pointer presses on the
// page's drag surfaces and its own buttons, under openbox.
import { spawn } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import type { WebDriver } from 'selenium-webdriver';
import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { appBinary, findMainWindow, invokeFromPage, launchApp, startSandbox, type AppSession } from '../harness/app.js';
import { startPageRequest } from '../harness/page-requests.js';
import {
  clickAt,
  isMaximized,
  moveWindow,
  pressAndDrag,
  settle,
  windowGeometry,
  wmState,
  type Point,
} from '../harness/window-system.js';

interface Press {
  button: number;
  detail: number;
}

// Records every mousedown that reaches a page listener on the document or the window. The drag
// support stops the presses it acts on before any of these sees them.
async function recordPagePresses(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    window.__e2ePresses = [];
    if (!window.__e2ePressRecorder) {
      window.__e2ePressRecorder = true;
      const record = (event) => window.__e2ePresses.push({ button: event.button, detail: event.detail });
      window.addEventListener('mousedown', record);
    }`);
}

async function pagePresses(driver: WebDriver): Promise<Press[]> {
  return driver.executeScript('return window.__e2ePresses');
}

// A point of the top bar where the bar itself is the topmost element (no child there), in
// coordinates of the page.
async function emptyTopBarPoint(driver: WebDriver): Promise<Point> {
  const point = (await driver.executeScript(`
    const bar = document.querySelector('.topbar');
    const box = bar.getBoundingClientRect();
    const y = Math.round(box.top + box.height / 2);
    for (let x = Math.round(box.left + box.width / 2); x < box.right - 4; x += 8) {
      if (document.elementFromPoint(x, y) === bar) return { x, y };
    }
    return null;`)) as Point | null;
  if (!point) throw new Error('the top bar has no empty spot');
  return point;
}

async function centreOf(driver: WebDriver, selector: string): Promise<Point> {
  const rect = await driver.findElement(By.css(selector)).getRect();
  return { x: Math.round(rect.x + rect.width / 2), y: Math.round(rect.y + rect.height / 2) };
}

async function onScreen(session: AppSession, pagePoint: Point): Promise<Point> {
  const window = await windowGeometry(session.sandbox, session.windowId);
  return { x: window.x + pagePoint.x, y: window.y + pagePoint.y };
}

async function appRunning(session: AppSession): Promise<boolean> {
  try {
    session.appPid();
    return true;
  } catch {
    return false;
  }
}

async function waitUntilAppEnded(session: AppSession): Promise<boolean> {
  return !(await settle(() => appRunning(session), (running) => !running, 20_000));
}

describe('moving and sizing the window with the pointer', () => {
  let session: AppSession;
  const home = { x: 100, y: 80 };

  beforeAll(async () => {
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
  });
  beforeEach(async () => {
    await moveWindow(session.sandbox, session.windowId, home);
    await recordPagePresses(session.driver);
  });

  it('moves the window by a press-and-drag on an empty spot of the top bar', async () => {
    const { sandbox, windowId, driver } = session;
    const before = await windowGeometry(sandbox, windowId);
    await pressAndDrag(sandbox, await onScreen(session, await emptyTopBarPoint(driver)), { x: 120, y: 60 });
    const after = await settle(() => windowGeometry(sandbox, windowId), (g) => g.x !== before.x);
    expect(after).toEqual({ ...before, x: before.x + 120, y: before.y + 60 });
    expect(await pagePresses(driver)).toEqual([]);
  });

  it('maximises the window on a double press of the top bar and restores it on the next', async () => {
    const { sandbox, windowId, driver } = session;
    const before = await windowGeometry(sandbox, windowId);
    await clickAt(sandbox, await onScreen(session, await emptyTopBarPoint(driver)), 2);
    expect(await settle(() => isMaximized(sandbox, windowId), Boolean)).toBe(true);
    const maximised = await windowGeometry(sandbox, windowId);
    expect(maximised.width).toBeGreaterThan(before.width);
    expect(maximised.height).toBeGreaterThan(before.height);

    await clickAt(sandbox, await onScreen(session, await emptyTopBarPoint(driver)), 2);
    expect(await settle(() => isMaximized(sandbox, windowId), (m) => !m)).toBe(false);
    expect(await settle(() => windowGeometry(sandbox, windowId), (g) => g.width === before.width)).toEqual(before);
    expect(await pagePresses(driver)).toEqual([]);
  });

  it.each([
    { what: 'the title text', target: '.title', button: '1', seen: { button: 0, detail: 1 } },
    { what: 'a button of the top bar', target: '#menuBtn', button: '1', seen: { button: 0, detail: 1 } },
    { what: 'an action button', target: '#selectAllBtn', button: '1', seen: { button: 0, detail: 1 } },
    { what: 'the top bar with the secondary button', target: null, button: '3', seen: { button: 2, detail: 1 } },
  ])('leaves the window where it is for a press-and-drag on $what', async ({ target, button, seen }) => {
    const { sandbox, windowId, driver } = session;
    const before = await windowGeometry(sandbox, windowId);
    const point = target === null ? await emptyTopBarPoint(driver) : await centreOf(driver, target);
    await pressAndDrag(sandbox, await onScreen(session, point), { x: 120, y: 60 }, button);
    await sleep(500); // time for a move that should not happen
    expect(await windowGeometry(sandbox, windowId)).toEqual(before);
    expect(await isMaximized(sandbox, windowId)).toBe(false);
    // The press went on to the page instead of being taken by the drag support.
    expect(await pagePresses(driver)).toEqual([seen]);
    await driver.executeScript("document.querySelector('#settings-menu').hidden = true");
  });

  it('acts on the first two presses of a triple click only', async () => {
    const { sandbox, windowId, driver } = session;
    // At the screen's corner a maximised window keeps the top bar under the pointer.
    await moveWindow(sandbox, windowId, { x: 0, y: 0 });
    await clickAt(sandbox, await onScreen(session, await emptyTopBarPoint(driver)), 3);
    // The second press maximised the window; the third was left to the page.
    expect(await settle(() => isMaximized(sandbox, windowId), Boolean)).toBe(true);
    await sleep(300);
    expect(await pagePresses(driver)).toEqual([{ button: 0, detail: 3 }]);

    expect(await invokeFromPage(driver, 'plugin:window|internal_toggle_maximize')).toEqual({ ok: true, value: null });
    expect(await settle(() => isMaximized(sandbox, windowId), (m) => !m)).toBe(false);
  });
});

describe('minimising and closing by label', () => {
  let session: AppSession;

  beforeAll(async () => {
    session = await launchApp();
  });
  afterAll(async () => {
    await session?.close();
  });

  // Activates the window again. Not with xdotool's --sync, which waits with no time limit: a
  // request that goes unanswered is sent again instead.
  async function restore(): Promise<void> {
    let state = '';
    for (let attempt = 0; attempt < 3 && state !== 'Normal'; attempt++) {
      await session.sandbox.x('xdotool', 'windowactivate', session.windowId);
      state = await settle(() => wmState(session.sandbox, session.windowId), (s) => s === 'Normal');
    }
    expect(state).toBe('Normal');
  }

  it('minimises the window named by its label', async () => {
    const { sandbox, windowId, driver } = session;
    expect(await invokeFromPage(driver, 'plugin:window|minimize', { label: 'main' })).toEqual({ ok: true, value: null });
    expect(await settle(() => wmState(sandbox, windowId), (s) => s === 'Iconic')).toBe('Iconic');
    await restore();
  });

  it("minimises the window with the page's minimise button after a reload", async () => {
    const { sandbox, windowId, driver } = session;
    // The page takes its window label from the bridge script once, while its script loads:
    // the button works only if the bridge script ran before the page's own.
    await driver.navigate().refresh();
    await driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete', 20_000);
    // A real click: WebDriver's own click waits for the page's next rendering, which an iconic
    // window may never do, and then hangs when the minimising wins the race.
    const button = await centreOf(driver, '#win-minimize');
    const window = await windowGeometry(sandbox, windowId);
    await clickAt(sandbox, { x: window.x + button.x, y: window.y + button.y });
    expect(await settle(() => wmState(sandbox, windowId), (s) => s === 'Iconic')).toBe('Iconic');
    await restore();
  });

  it.each(['plugin:window|close', 'plugin:window|minimize'])(
    'refuses %s for a label that names no window',
    async (command) => {
      const { sandbox, windowId, driver } = session;
      expect(await invokeFromPage(driver, command, { label: 'settings' })).toEqual({
        ok: false,
        error: 'window not found',
      });
      expect(await wmState(sandbox, windowId)).toBe('Normal');
      expect(await appRunning(session)).toBe(true);
    },
  );

  it('closes the window named by its label, which ends the program', async () => {
    // The program may end before WebDriver has its answer.
    await startPageRequest(session.driver, 'plugin:window|close', { label: 'main' }).catch(() => undefined);
    expect(await waitUntilAppEnded(session)).toBe(true);
  });
});

describe("the page's close button", () => {
  let session: AppSession;
  // Where the close button sits, relative to the window's top-left corner.
  let closeButton: Point;

  beforeAll(async () => {
    session = await launchApp();
    closeButton = await centreOf(session.driver, '#win-close');
  });
  afterAll(async () => {
    await session?.close();
  });

  it('ends a directly started program with status 0 when really clicked', async () => {
    const sandbox = await startSandbox();
    try {
      const app = spawn(appBinary(), [], { env: sandbox.env, stdio: 'ignore' });
      const exited = new Promise<number | null>((resolve) => app.on('exit', (code) => resolve(code)));
      let status: number | null | undefined;
      void exited.then((code) => (status = code));
      const windowId = await findMainWindow(sandbox);
      // The click does nothing until the page has loaded and wired its buttons.
      for (let attempt = 0; attempt < 40 && status === undefined; attempt++) {
        const window = await windowGeometry(sandbox, windowId).catch(() => null);
        if (!window) break;
        await clickAt(sandbox, { x: window.x + closeButton.x, y: window.y + closeButton.y });
        await Promise.race([exited, sleep(500)]);
      }
      expect(await exited).toBe(0);
    } finally {
      await sandbox.close();
    }
  });

  it('ends the program when clicked through WebDriver', async () => {
    const button = await session.driver.findElement(By.css('#win-close'));
    // The program may end before WebDriver has its answer.
    await button.click().catch(() => undefined);
    expect(await waitUntilAppEnded(session)).toBe(true);
  });
});
