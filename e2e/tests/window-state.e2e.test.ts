// The window reopens where and as it was left: the window-state file in the real app under
// Xvfb + openbox. Every run gets a fresh X display; only HOME (and the file in it) carries over.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeFromPage, launchApp, startSandbox, type AppSession, type Sandbox } from '../harness/app.js';
import {
  activeWindow,
  closeAppWindow,
  isMaximized,
  processEnded,
  startAppProcess,
  waitFor,
  waitForExit,
  waitForGeometry,
  windowGeometry,
  windowStates,
  type AppProcess,
  type Geometry,
} from '../harness/app-process.js';

const APP_FOLDER = 'com.tarnick.vaskelstudio';
const FILE_NAME = '.window-state.json';

interface SavedState {
  width: number;
  height: number;
  x: number;
  y: number;
  prev_x: number;
  prev_y: number;
  maximized: boolean;
  visible: boolean;
  decorated: boolean;
  fullscreen: boolean;
}

function newHome(): string {
  return mkdtempSync(join(tmpdir(), 'vaskel-window-state-'));
}

function stateFile(configHome: string): string {
  return join(configHome, APP_FOLDER, FILE_NAME);
}

function writeStateFile(home: string, text: string): void {
  mkdirSync(join(home, '.config', APP_FOLDER), { recursive: true });
  writeFileSync(stateFile(join(home, '.config')), text);
}

function readStates(configHome: string): Record<string, SavedState> {
  return JSON.parse(readFileSync(stateFile(configHome), 'utf8'));
}

// The file as the shell writes it: members in their fixed order, two blanks per level, no
// line break after the last brace.
function fileText(states: Record<string, SavedState>): string {
  const entries = Object.entries(states).map(([label, s]) =>
    [
      `  ${JSON.stringify(label)}: {`,
      `    "width": ${s.width},`,
      `    "height": ${s.height},`,
      `    "x": ${s.x},`,
      `    "y": ${s.y},`,
      `    "prev_x": ${s.prev_x},`,
      `    "prev_y": ${s.prev_y},`,
      `    "maximized": ${s.maximized},`,
      `    "visible": ${s.visible},`,
      `    "decorated": ${s.decorated},`,
      `    "fullscreen": ${s.fullscreen}`,
      '  }',
    ].join('\n'),
  );
  return `{\n${entries.join(',\n')}\n}`;
}

function savedState(fields: Partial<SavedState>): SavedState {
  return {
    width: 900,
    height: 600,
    x: 0,
    y: 0,
    prev_x: 0,
    prev_y: 0,
    maximized: false,
    visible: true,
    decorated: false,
    fullscreen: false,
    ...fields,
  };
}

interface RunOptions {
  env?: (sandbox: Sandbox) => NodeJS.ProcessEnv;
  cwd?: string;
  // What the user does while the app runs.
  during?: (sandbox: Sandbox, app: AppProcess) => Promise<void>;
  // How the window is closed; the desktop's close request by default.
  close?: (sandbox: Sandbox, app: AppProcess) => Promise<void>;
}

interface RunResult {
  // Where the window stood when it first appeared.
  opened: Geometry;
  openedMaximized: boolean;
  // Where it stood just before it was closed.
  closed: Geometry;
  exitStatus: number | null;
}

// One run of the app on a fresh display with the given HOME, ended by the desktop closing the
// window.
async function runApp(home: string, options: RunOptions = {}): Promise<RunResult> {
  const sandbox = await startSandbox({ home });
  try {
    const app = await startAppProcess(sandbox, options.env?.(sandbox) ?? sandbox.env, options.cwd);
    // The window manager's placement reaches the app in the notifications right after mapping;
    // a user comes after it.
    await sleep(500);
    const opened = await windowGeometry(sandbox, app.windowId);
    const openedMaximized = await isMaximized(sandbox, app.windowId);
    await options.during?.(sandbox, app);
    const closed = await windowGeometry(sandbox, app.windowId);
    const exitStatus = options.close
      ? await options.close(sandbox, app).then(() => waitForExit(app))
      : await closeAppWindow(sandbox, app);
    return { opened, openedMaximized, closed, exitStatus };
  } finally {
    await sandbox.close();
  }
}

async function moveAndResize(sandbox: Sandbox, windowId: string, target: Geometry): Promise<void> {
  await sandbox.x('xdotool', 'windowmove', '--sync', windowId, String(target.x), String(target.y));
  await sandbox.x('xdotool', 'windowsize', '--sync', windowId, String(target.width), String(target.height));
  await waitForGeometry(sandbox, windowId, target);
}

async function setMaximized(sandbox: Sandbox, windowId: string, maximized: boolean): Promise<void> {
  const change = maximized ? 'add' : 'remove';
  await sandbox.x('wmctrl', '-i', '-r', windowId, '-b', `${change},maximized_vert,maximized_horz`);
  await waitFor(`the window ${maximized ? '' : 'un'}maximised`, async () =>
    (await isMaximized(sandbox, windowId)) === maximized ? true : undefined,
  );
}

describe('the window across runs', () => {
  let home: string;
  let configHome: string;
  const screen = { x: 0, y: 0, width: 1600, height: 1000 };
  const moved = { x: 130, y: 90, width: 1040, height: 680 };
  let firstPlace: Geometry;

  beforeAll(() => {
    home = newHome();
    configHome = join(home, '.config');
  });
  afterAll(() => rmSync(home, { recursive: true, force: true }));

  it('creates the file at the first exit with one "main" entry holding the last size and position', async () => {
    expect(existsSync(stateFile(configHome))).toBe(false);
    let focused = '';
    let windowId = '';
    const run = await runApp(home, {
      during: async (sandbox, app) => {
        windowId = app.windowId;
        focused = await activeWindow(sandbox);
        expect(existsSync(stateFile(configHome)), 'the file is written only at exit').toBe(false);
      },
    });
    expect(run.exitStatus).toBe(0);
    expect(run.opened).toMatchObject({ width: 900, height: 600 });
    expect(focused).toBe(windowId);
    firstPlace = run.closed;

    // The window never moved after the window manager placed it: the place before is the
    // origin, where the reading at its creation found it.
    expect(readFileSync(stateFile(configHome), 'utf8')).toBe(fileText({ main: savedState(run.closed) }));
    // Written through a temporary file that was renamed over it: nothing else is left behind.
    expect(readdirSync(join(configHome, APP_FOLDER))).toEqual([FILE_NAME]);
  });

  it('reopens where the user moved and resized it', async () => {
    const second = await runApp(home, {
      during: (sandbox, app) => moveAndResize(sandbox, app.windowId, moved),
    });
    expect(second.exitStatus).toBe(0);
    expect(second.opened).toEqual(firstPlace);
    expect(readStates(configHome)).toEqual({ main: expect.objectContaining({ ...moved, maximized: false }) });

    const third = await runApp(home);
    expect(third.exitStatus).toBe(0);
    expect(third.opened).toEqual(moved);
    expect(third.openedMaximized).toBe(false);
  });

  it('reopens maximised after a maximised close, and unmaximises to the place before', async () => {
    const maximisedAtClose = {
      width: moved.width,
      height: moved.height,
      prev_x: moved.x,
      prev_y: moved.y,
      maximized: true,
    };
    // The user maximises and closes the window while the app's main loop is busy (stopped
    // here): the notifications of the maximising and the close request reach it together.
    const closedMaximised = await runApp(home, {
      close: async (sandbox, app) => {
        process.kill(app.pid, 'SIGSTOP');
        try {
          await setMaximized(sandbox, app.windowId, true);
          await sandbox.x('wmctrl', '-i', '-c', app.windowId);
        } finally {
          process.kill(app.pid, 'SIGCONT');
        }
      },
    });
    expect(closedMaximised.exitStatus).toBe(0);
    expect(readStates(configHome).main).toMatchObject(maximisedAtClose);

    // Run after run maximised: the place before maximising is not lost.
    const leftMaximised = await runApp(home);
    expect(leftMaximised.exitStatus).toBe(0);
    expect(leftMaximised.openedMaximized).toBe(true);
    expect(leftMaximised.opened).toEqual(screen);
    expect(readStates(configHome).main).toMatchObject(maximisedAtClose);

    let unmaximised: Geometry | undefined;
    const reopened = await runApp(home, {
      during: async (sandbox, app) => {
        await setMaximized(sandbox, app.windowId, false);
        unmaximised = await waitForGeometry(sandbox, app.windowId, moved);
      },
    });
    expect(reopened.exitStatus).toBe(0);
    expect(reopened.openedMaximized).toBe(true);
    expect(unmaximised).toEqual(moved);
    expect(readStates(configHome).main).toMatchObject({ ...moved, maximized: false });
  });

  it('keeps the last normal size and position of a window closed while minimised', async () => {
    const ownHome = newHome();
    try {
      const last = { x: 60, y: 40, width: 960, height: 640 };
      const run = await runApp(ownHome, {
        during: async (sandbox, app) => {
          await moveAndResize(sandbox, app.windowId, last);
          await sandbox.x('xdotool', 'windowminimize', '--sync', app.windowId);
          await waitFor('the window minimised', async () =>
            (await windowStates(sandbox, app.windowId)).includes('_NET_WM_STATE_HIDDEN') ? true : undefined,
          );
        },
      });
      expect(run.exitStatus).toBe(0);
      expect(readStates(join(ownHome, '.config')).main).toMatchObject({ ...last, maximized: false });
    } finally {
      rmSync(ownHome, { recursive: true, force: true });
    }
  });
});

describe('a file that is already there', () => {
  const homes: string[] = [];
  afterAll(() => {
    for (const home of homes) rmSync(home, { recursive: true, force: true });
  });
  function homeWithFile(text: string): string {
    const home = newHome();
    homes.push(home);
    writeStateFile(home, text);
    return home;
  }

  const wellFormed = savedState({ width: 1000, height: 640, x: 210, y: 140, prev_x: 200, prev_y: 130 });
  const { width: _dropped, ...withoutWidth } = wellFormed;
  it.each([
    ['lacks a member', JSON.stringify({ main: withoutWidth })],
    ['has a negative width', JSON.stringify({ main: { ...wellFormed, width: -1000 } })],
    // Well-formed, but the empty state counts as nothing saved.
    ['holds only the empty state', JSON.stringify({ main: savedState({ width: 0, height: 0, decorated: true }) })],
  ])('is ignored and replaced at the next exit when it %s', async (_case, text) => {
    const home = homeWithFile(text);
    const run = await runApp(home);
    expect(run.exitStatus).toBe(0);
    expect(run.opened).toMatchObject({ width: 900, height: 600 });
    expect(run.opened).not.toMatchObject({ x: wellFormed.x, y: wellFormed.y });

    expect(readFileSync(stateFile(join(home, '.config')), 'utf8')).toBe(fileText({ main: savedState(run.closed) }));
  });

  it('restores a state with a member it does not know and keeps the entries of other windows', async () => {
    const other = savedState({ width: 300, height: 200, x: 5, y: 6, prev_x: 7, prev_y: 8, decorated: true });
    const home = homeWithFile(JSON.stringify({ main: { zoom: 2, ...wellFormed }, inspector: other }, null, 2));
    const run = await runApp(home);
    expect(run.exitStatus).toBe(0);
    expect(run.opened).toEqual({ x: 210, y: 140, width: 1000, height: 640 });
    expect(readStates(join(home, '.config'))).toEqual({ inspector: other, main: wellFormed });
  });

  it('gives the saved size but keeps the system placement for a position on no monitor', async () => {
    const offScreen = savedState({ width: 1000, height: 640, x: 4000, y: 3000, prev_x: 4000, prev_y: 3000 });
    const run = await runApp(homeWithFile(JSON.stringify({ main: offScreen })));
    expect(run.exitStatus).toBe(0);
    expect(run.opened.width).toBe(1000);
    expect(run.opened.height).toBe(640);
    expect(run.opened.x + run.opened.width).toBeLessThanOrEqual(1600);
    expect(run.opened.y + run.opened.height).toBeLessThanOrEqual(1000);
  });

  it('shows the window even when the file says it was hidden', async () => {
    const home = homeWithFile(JSON.stringify({ main: { ...wellFormed, visible: false } }));
    const run = await runApp(home);
    expect(run.exitStatus).toBe(0);
    expect(run.opened).toEqual({ x: 210, y: 140, width: 1000, height: 640 });
    expect(readStates(join(home, '.config')).main.visible).toBe(true);
  });
});

describe('a display with a scale factor of 2', () => {
  let home: string;
  beforeAll(() => {
    home = newHome();
  });
  afterAll(() => rmSync(home, { recursive: true, force: true }));
  const scaled = { env: (sandbox: Sandbox) => ({ ...sandbox.env, GDK_SCALE: '2' }) };

  it('saves and restores device pixels', async () => {
    // Even numbers: GTK places and sizes the window in whole logical pixels.
    const place = { x: 80, y: 20, width: 1500, height: 970 };
    const first = await runApp(home, {
      ...scaled,
      during: (sandbox, app) => moveAndResize(sandbox, app.windowId, place),
    });
    expect(first.exitStatus).toBe(0);
    expect(readStates(join(home, '.config')).main).toMatchObject(place);

    const second = await runApp(home, scaled);
    expect(second.exitStatus).toBe(0);
    expect(second.opened).toEqual(place);
  });
});

describe('the configuration folder', () => {
  it.each([
    ['unset', undefined],
    ['a relative path', 'relative-config'],
  ])('is .config in the home folder when XDG_CONFIG_HOME is %s', async (_case, value) => {
    const home = newHome();
    const cwd = mkdtempSync(join(tmpdir(), 'vaskel-window-state-cwd-'));
    try {
      const run = await runApp(home, {
        cwd,
        env: (sandbox) => {
          const env = { ...sandbox.env };
          if (value === undefined) delete env.XDG_CONFIG_HOME;
          else env.XDG_CONFIG_HOME = value;
          return env;
        },
      });
      expect(run.exitStatus).toBe(0);
      expect(readStates(join(home, '.config')).main).toMatchObject({ ...run.closed, maximized: false });
      expect(readdirSync(cwd)).toEqual([]);
    } finally {
      rmSync(home, { recursive: true, force: true });
      rmSync(cwd, { recursive: true, force: true });
    }
  });
});

describe('the window-state commands from the page', () => {
  let session: AppSession;
  let configHome: string;
  beforeAll(async () => {
    session = await launchApp();
    configHome = session.sandbox.configHome;
  });
  afterAll(async () => {
    await session?.close();
  });

  it('names the file', async () => {
    expect(await invokeFromPage(session.driver, 'plugin:window-state|filename')).toEqual({
      ok: true,
      value: '.window-state.json',
    });
  });

  it('refuses flags outside the six and windows that do not exist', async () => {
    expect(await invokeFromPage(session.driver, 'plugin:window-state|save_window_state', { flags: 64 })).toEqual({
      ok: false,
      error: 'Invalid state flags bits: 64',
    });
    expect(await invokeFromPage(session.driver, 'plugin:window-state|restore_state', { label: 'nope' })).toEqual({
      ok: false,
      error: "Couldn't find window with label: nope",
    });
    expect(existsSync(stateFile(configHome))).toBe(false);
  });

  it('reports a file that cannot be written instead of success', async () => {
    // A plain file where the application's folder belongs.
    const folder = join(configHome, APP_FOLDER);
    mkdirSync(configHome, { recursive: true });
    writeFileSync(folder, '');
    try {
      expect(await invokeFromPage(session.driver, 'plugin:window-state|save_window_state')).toEqual({
        ok: false,
        error: `Failed to create folder ${folder}: Not a directory`,
      });
    } finally {
      rmSync(folder);
    }
  });

  it('writes the file at once on save_window_state', async () => {
    const place = { x: 150, y: 110, width: 980, height: 620 };
    await moveAndResize(session.sandbox, session.windowId, place);
    expect(await invokeFromPage(session.driver, 'plugin:window-state|save_window_state')).toEqual({
      ok: true,
      value: null,
    });
    expect(readStates(configHome)).toEqual({ main: expect.objectContaining({ ...place, maximized: false }) });
  });

  it('maximises the window again on restore_state after a save while maximised', async () => {
    const { sandbox, windowId, driver } = session;
    await setMaximized(sandbox, windowId, true);
    expect(await invokeFromPage(driver, 'plugin:window-state|save_window_state')).toEqual({ ok: true, value: null });
    expect(readStates(configHome).main.maximized).toBe(true);
    await setMaximized(sandbox, windowId, false);

    expect(await invokeFromPage(driver, 'plugin:window-state|restore_state', { label: 'main' })).toEqual({
      ok: true,
      value: null,
    });
    await waitFor('the window maximised', async () => ((await isMaximized(sandbox, windowId)) ? true : undefined));
  });

  it("takes a reading when the page's close button closes the maximised window", async () => {
    const { sandbox, windowId, driver } = session;
    await setMaximized(sandbox, windowId, true);
    const pid = session.appPid();
    rmSync(stateFile(configHome), { force: true });
    const closeButton = await driver.findElement({ css: '#win-close' });
    // The window, and WebDriver's session with it, may be gone before the click is answered.
    await closeButton.click().catch(() => undefined);
    await waitFor('the application to exit', async () => (processEnded(pid) ? true : undefined));
    expect(readStates(configHome).main).toMatchObject({ maximized: true, width: 980, height: 620 });
  });
});
