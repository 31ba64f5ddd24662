// Helpers of the hardening tests: running the app under the sanitizers, importing photos,
// exporting through the real folder chooser and watching what the page reports.
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { PNG } from 'pngjs';
import { By, type WebDriver } from 'selenium-webdriver';
import { startSandbox, type AppSession, type Sandbox } from './app.js';
import { chooseFolder, closeMessageBox } from './gtk-dialogs.js';
import { overlayHidden } from './page-ui.js';

// ---- Sanitizers ----

// Where the sanitized app writes its reports, when the test runs against a sanitized build.
function sanitizerLogFolder(): string | undefined {
  return process.env.VASKEL_SANITIZER_LOGS || undefined;
}

// A sandbox whose app reports to the sanitizer log folder. The web engine and GTK are not
// instrumented and keep allocations until exit by design; a suppression wide enough for them
// would match every stack of ours too (all of them pass through gtk_main), so leak checking
// is off for the app. The unit tests and the fuzz targets check our code for leaks.
export async function hardeningSandbox(): Promise<Sandbox> {
  const sandbox = await startSandbox();
  const logs = sanitizerLogFolder();
  if (logs) {
    rmSync(logs, { recursive: true, force: true });
    mkdirSync(logs, { recursive: true });
    const logPath = join(logs, 'app');
    sandbox.env.ASAN_OPTIONS = `detect_leaks=0:halt_on_error=1:abort_on_error=1:log_path=${logPath}`;
    sandbox.env.UBSAN_OPTIONS = `halt_on_error=1:print_stacktrace=1:log_path=${logPath}`;
  }
  return sandbox;
}

// Every sanitizer report the app wrote so far (none when the build is not sanitized).
export function sanitizerReports(): string[] {
  const logs = sanitizerLogFolder();
  if (!logs || !existsSync(logs)) return [];
  return readdirSync(logs).map((name) => readFileSync(join(logs, name), 'utf8'));
}

// Ends the session and waits until the app has exited, so that reports made at exit are in.
export async function closeAndCollectReports(session: AppSession): Promise<string[]> {
  let pid: number | undefined;
  try {
    pid = session.appPid();
  } catch {
    // already gone
  }
  await session.close();
  for (let waited = 0; pid !== undefined && existsSync(`/proc/${pid}`) && waited < 100; waited++) {
    await sleep(100);
  }
  const reports = sanitizerReports();
  // Printed as well, so that the test runner's log names the fault.
  for (const report of reports) console.log(report);
  return reports;
}

// ---- Photos ----

// A PNG photo of `width` x `height`: smooth colours, or noise that does not compress.
export function writePhoto(path: string, width: number, height: number, noise = false): string {
  const png = new PNG({ width, height });
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed >> 16;
  };
  for (let i = 0; i < width * height; i++) {
    const x = i % width;
    const y = Math.floor(i / width);
    const pixel = noise
      ? [random() & 255, random() & 255, random() & 255]
      : [(x * 255) / width, (y * 255) / height, 128];
    png.data.set([...pixel.map(Math.round), 255], i * 4);
  }
  writeFileSync(path, PNG.sync.write(png));
  return path;
}

export function pngSize(path: string): { width: number; height: number } {
  const { width, height } = PNG.sync.read(readFileSync(path));
  return { width, height };
}

// ---- The page ----

// Keeps what the page writes to console.error and what it alerts, as texts, from now on.
export async function recordPageReports(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    window.__hardeningErrors = [];
    window.__hardeningAlerts = [];
    const error = console.error.bind(console);
    console.error = (...args) => { window.__hardeningErrors.push(args.map(String).join(' ')); error(...args); };
    const alert = window.alert;
    window.alert = (message) => { window.__hardeningAlerts.push(String(message)); alert(message); };`);
}

export async function pageReports(driver: WebDriver): Promise<{ errors: string[]; alerts: string[] }> {
  return driver.executeScript('return { errors: window.__hardeningErrors, alerts: window.__hardeningAlerts }');
}

// Selects every photo, exports them into `folder` through the folder chooser, closes the final
// message box and returns what the page alerted and logged as errors meanwhile.
export async function exportAllInto(
  session: AppSession,
  folder: string,
): Promise<{ errors: string[]; alerts: string[] }> {
  const { driver } = session;
  await driver.executeScript(`
    const count = document.querySelectorAll('#gallery .gallery-card').length;
    if (document.getElementById('selectionCount').textContent !== count + ' images selected')
      document.getElementById('selectAllBtn').click();`);
  await recordPageReports(driver);
  await driver.findElement(By.id('batchBtn')).click();
  await chooseFolder(session, folder);
  await closeMessageBox(session, 120_000);
  await driver.wait(() => overlayHidden(driver), 10_000, 'the overlay stayed up');
  return pageReports(driver);
}
