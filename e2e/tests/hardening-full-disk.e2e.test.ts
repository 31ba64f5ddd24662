// An export into a folder whose file system fills up: the photo that does not fit fails with
// the write-failure text, nothing half-written is left, and the export goes on with the next.
// Mounting a small tmpfs needs root (as in CI); elsewhere the test is skipped with a message.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { importFiles } from '../harness/page-ui.js';
import { closeAndCollectReports, exportAllInto, hardeningSandbox, pngSize, writePhoto } from '../harness/hardening.js';

const isRoot = process.getuid?.() === 0;
if (!isRoot) console.log('hardening-full-disk: skipped, mounting a tmpfs needs root');

describe.skipIf(!isRoot)('an export into a full file system', () => {
  let session: AppSession | undefined;
  let work: string;
  let mountPoint: string;
  let mounted = false;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-hardening-full-'));
    mountPoint = join(work, 'Small');
    mkdirSync(mountPoint);
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=64k', 'tmpfs', mountPoint]);
    mounted = true;
    session = await launchApp(await hardeningSandbox());
  });
  afterAll(async () => {
    if (session) await closeAndCollectReports(session);
    if (mounted) {
      try {
        execFileSync('umount', [mountPoint]);
      } catch {
        execFileSync('umount', ['-l', mountPoint]);
      }
    }
    rmSync(work, { recursive: true, force: true });
  });

  it('reports the failed write of the photo that does not fit and writes the next one', async () => {
    // Noise does not compress: framed, it is about 450 KB as a PNG, far more than 64 KiB.
    const large = writePhoto(join(work, 'noise.png'), 300, 300, true);
    const small = writePhoto(join(work, 'small.png'), 10, 8);
    await importFiles(session!.driver, [large, small]);

    const { errors, alerts } = await exportAllInto(session!, mountPoint);

    const target = join(mountPoint, 'noise-vaskel.png');
    expect(errors).toEqual([
      `Failed to process noise.png: failed to write bytes to file at path: ${target} with error: No space left on device`,
    ]);
    expect(alerts).toEqual(['Exported 1/2 images.']);
    expect(readdirSync(mountPoint)).toEqual(['small-vaskel.png']);
    expect(pngSize(join(mountPoint, 'small-vaskel.png'))).toEqual({ width: 10, height: 8 });
  });
});
