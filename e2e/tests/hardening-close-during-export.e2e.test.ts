// The window closed through the window manager while an export writes its first large PNG:
// afterwards the folder holds only whole PNGs (or none), no temporary file, and the app has
// exited with status 0. Run against the sanitized build as well, where any sanitizer report
// of the app fails it.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { waitFor } from '../harness/app-process.js';
import { chooseFolder } from '../harness/gtk-dialogs.js';
import { closeAndCollectReports, hardeningSandbox } from '../harness/hardening.js';
import { readPng } from '../harness/images.js';
import { click, importFiles } from '../harness/page-ui.js';
import { freezeCommandWorkers, type FrozenWorkers } from '../harness/worker-freeze.js';

const PHOTO_NAMES = ['first', 'second', 'third'];

// A 24-megapixel JPEG of grainy grey: noise hardly compresses, so its framed PNG is large
// and takes a while to write.
function grainyPhoto(folder: string): string {
  const path = join(folder, 'grain.jpg');
  execFileSync('convert', [
    '-size', '6000x4000', 'xc:gray50', '-seed', '7', '-attenuate', '0.6', '+noise', 'Gaussian',
    '-quality', '90', path,
  ]);
  return path;
}

// Polls the folder as fast as it can until anything appears in it: the first write has begun.
async function firstEntry(folder: string, timeoutMs: number): Promise<string> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const [entry] = readdirSync(folder);
    if (entry !== undefined) return entry;
    await sleep(2);
  }
  throw new Error('the export wrote nothing');
}

describe('closing the window while an export writes', () => {
  let session: AppSession | undefined;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-hardening-close-'));
    session = await launchApp(await hardeningSandbox(), { recordExitStatus: true });
  });
  afterAll(async () => {
    if (session) await closeAndCollectReports(session);
    rmSync(work, { recursive: true, force: true });
  });

  it('leaves only whole PNGs, no temporary file, and exits with status 0', async () => {
    const { driver, sandbox, windowId } = session!;
    const grain = grainyPhoto(work);
    const photos = PHOTO_NAMES.map((name) => {
      const path = join(work, `${name}.jpg`);
      copyFileSync(grain, path);
      return path;
    });
    await importFiles(driver, photos);
    await driver.executeScript(`
      if (document.getElementById('selectionCount').textContent !== '3 images selected')
        document.getElementById('selectAllBtn').click();`);
    const folder = join(work, 'Out');
    mkdirSync(folder);

    await click(driver, 'batchBtn');
    await chooseFolder(session!, folder);
    const entry = await firstEntry(folder, 120_000);
    // The command workers are held still while the window manager delivers the close and the
    // app closes, so that the close lands while the first file is only begun, whatever the
    // machine's speed.
    const pid = session!.appPid();
    process.kill(pid, 'SIGSTOP');
    let frozen: FrozenWorkers;
    try {
      frozen = await freezeCommandWorkers(pid);
      await sandbox.x('wmctrl', '-i', '-c', windowId);
      await sleep(300);
    } finally {
      process.kill(pid, 'SIGCONT');
    }
    // Time for the app to close around the held workers: it either waits for them or ends
    // (its end completes only once they are let go, as held threads cannot end before).
    await sleep(2_000);
    await frozen.release();
    const status = await waitFor('the app to exit', async () => session!.exitStatus() ?? undefined, 60_000);

    console.log(`the close came when "${entry}" had appeared, with ${frozen.threads.length} worker(s) held; ` +
      `left: ${JSON.stringify(readdirSync(folder))}`);
    expect(frozen.threads.length).toBeGreaterThan(0);
    expect(status).toBe(0);
    for (const name of readdirSync(folder)) {
      expect(name).toMatch(/^(first|second|third)-vaskel\.png$/);
      // pngjs checks every chunk's CRC and inflates the whole image: a cut file fails here.
      const png = readPng(join(folder, name));
      expect({ width: png.width, height: png.height }).toEqual({ width: 6000, height: 4800 });
    }
  });

  it('leaves no sanitizer report', async () => {
    const ending = session!;
    session = undefined;
    expect(await closeAndCollectReports(ending)).toEqual([]);
  });
});
