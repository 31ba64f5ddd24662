// Starts the real application for a test: its own X display with openbox, its own HOME and
// configuration folder, driven through WebKitWebDriver. Nothing outlives `close()`.
import { spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Builder, Capabilities, type WebDriver } from 'selenium-webdriver';
import { startDisplay, processesOnDisplay, type Display } from './display.js';
import { freePort, run, runOk } from './processes.js';

export const APP_NAME = 'vaskel-creator-studio';
export const WINDOW_TITLE = 'Vaskel Creator Studio';

export function appBinary(): string {
  const binary = process.env.VASKEL_BINARY;
  if (!binary) throw new Error('VASKEL_BINARY must name the built application');
  return resolve(binary);
}

export interface Sandbox {
  display: Display;
  home: string;
  configHome: string;
  env: NodeJS.ProcessEnv;
  // Runs an X tool (xdotool, xprop, wmctrl, ...) on this display.
  x(command: string, ...args: string[]): Promise<string>;
  close(): Promise<void>;
}

export interface SandboxOptions {
  home?: string;
  configHome?: string;
}

const openSandboxes = new Set<Sandbox>();

// Closes every sandbox still open: the safety net after a test that failed half-way.
export async function closeAllSandboxes(): Promise<void> {
  for (const sandbox of [...openSandboxes]) await sandbox.close();
}

export async function startSandbox(options: SandboxOptions = {}): Promise<Sandbox> {
  const display = await startDisplay();
  const home = options.home ?? mkdtempSync(join(tmpdir(), 'vaskel-home-'));
  const configHome = options.configHome ?? join(home, '.config');
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    LANG: 'C.UTF-8',
    DISPLAY: display.name,
    HOME: home,
    XDG_CONFIG_HOME: configHome,
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: home,
    GSETTINGS_BACKEND: 'memory',
    NO_AT_BRIDGE: '1',
    GDK_BACKEND: 'x11',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    LIBGL_ALWAYS_SOFTWARE: '1',
  };
  const sandbox: Sandbox = {
    display,
    home,
    configHome,
    env,
    x: (command, ...args) => runOk(command, args, env),
    async close() {
      if (!openSandboxes.delete(sandbox)) return;
      await display.close();
      if (!options.home) rmSync(home, { recursive: true, force: true });
    },
  };
  openSandboxes.add(sandbox);
  return sandbox;
}

export interface AppSession {
  sandbox: Sandbox;
  driver: WebDriver;
  // X window id of the main window.
  windowId: string;
  appPid(): number;
  // With `recordExitStatus`: the app's exit status once it has ended (a signal that ended it
  // counts as 128 + its number), or null while it runs.
  exitStatus(): number | null;
  close(): Promise<void>;
}

export interface LaunchOptions {
  // WebDriver starts the app as a child of its own, so its exit status is lost; with this
  // set, a small shell script starts the app instead and keeps the status.
  recordExitStatus?: boolean;
}

function quoted(text: string): string {
  return `'${text.replace(/'/g, `'\\''`)}'`;
}

// A script that runs the app with its arguments and writes the exit status to `statusFile`.
function exitStatusRecorder(sandbox: Sandbox, statusFile: string): string {
  const script = join(sandbox.home, 'run-and-record-exit-status.sh');
  writeFileSync(script, `#!/bin/sh\n${quoted(appBinary())} "$@"\necho $? > ${quoted(statusFile)}\n`);
  chmodSync(script, 0o755);
  return script;
}

async function waitForDriver(port: number, driverProcess: ChildProcess): Promise<void> {
  for (let attempt = 0; attempt < 200; attempt++) {
    if (driverProcess.exitCode !== null) throw new Error('WebKitWebDriver exited');
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(50);
  }
  throw new Error('WebKitWebDriver did not start');
}

export async function findMainWindow(sandbox: Sandbox, timeoutSeconds = 20): Promise<string> {
  const deadline = Date.now() + timeoutSeconds * 1000;
  // xdotool gives up with an X error when a window goes away while it reads it (a starting
  // app makes and drops short-lived windows): look again until the time is up.
  do {
    const result = await run(
      'xdotool',
      ['search', '--sync', '--onlyvisible', '--name', `^${WINDOW_TITLE}$`],
      sandbox.env,
      Math.max(1_000, deadline - Date.now()),
    );
    const id = result.stdout.trim().split('\n').filter(Boolean).pop();
    if (id) return id;
    await sleep(100);
  } while (Date.now() < deadline);
  throw new Error('the main window did not appear');
}

// Launches the app under WebDriver in `sandbox` (a new one when none is given) and waits
// until the page has finished loading.
export async function launchApp(sandbox?: Sandbox, options: LaunchOptions = {}): Promise<AppSession> {
  const box = sandbox ?? (await startSandbox());
  const statusFile = join(box.home, 'app-exit-status');
  const launched = options.recordExitStatus ? exitStatusRecorder(box, statusFile) : appBinary();
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: box.env,
    stdio: 'ignore',
  });
  try {
    await waitForDriver(port, driverProcess);
    const capabilities = new Capabilities();
    capabilities.set('browserName', APP_NAME);
    capabilities.set('webkitgtk:browserOptions', { binary: launched, args: [] });
    const driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities(capabilities)
      .build();
    await driver.wait(
      async () => (await driver.executeScript('return document.readyState')) === 'complete',
      20_000,
    );
    const windowId = await findMainWindow(box);
    const binary = appBinary();
    return {
      sandbox: box,
      driver,
      windowId,
      appPid() {
        const pid = processesOnDisplay(box.display.name).find((candidate) => {
          try {
            return readlinkSync(`/proc/${candidate}/exe`) === binary;
          } catch {
            return false;
          }
        });
        if (!pid) throw new Error('the application is not running');
        return pid;
      },
      exitStatus() {
        if (!options.recordExitStatus) throw new Error('launched without recordExitStatus');
        if (!existsSync(statusFile)) return null;
        const text = readFileSync(statusFile, 'utf8').trim();
        return text === '' ? null : Number(text);
      },
      async close() {
        try {
          await driver.quit();
        } catch {
          // the app may have closed itself already
        }
        driverProcess.kill('SIGTERM');
        if (!sandbox) await box.close();
      },
    };
  } catch (error) {
    driverProcess.kill('SIGKILL');
    if (!sandbox) await box.close();
    throw error;
  }
}

export interface InvokeResult {
  ok: boolean;
  value?: unknown;
  error?: string;
}

// Sends one bridge request from the page and reports its outcome.
export async function invokeFromPage(
  driver: WebDriver,
  command: string,
  payload: unknown = {},
): Promise<InvokeResult> {
  return driver.executeAsyncScript(
    `const [command, payload, done] = arguments;
     window.__VASKEL_INTERNALS__.invoke(command, payload)
       .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    command,
    payload,
  );
}

// A PNG of one X window (WebDriver's own screenshot hangs on this WebKitGTK build).
export async function screenshotWindow(sandbox: Sandbox, windowId: string, path: string): Promise<void> {
  await sandbox.x('import', '-window', windowId, path);
}
