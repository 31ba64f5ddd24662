// One export end to end: photos chosen in the file input, framed and written into a folder
// picked in the real GTK folder chooser. Run against the sanitized build as well, where any
// sanitizer report of the app fails it.
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { importFiles } from '../harness/page-ui.js';
import {
  closeAndCollectReports,
  exportAllInto,
  hardeningSandbox,
  pngSize,
  writePhoto,
} from '../harness/hardening.js';

describe('an export through the folder chooser', () => {
  let session: AppSession | undefined;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-hardening-export-'));
    session = await launchApp(await hardeningSandbox());
  });
  afterAll(async () => {
    if (session) await closeAndCollectReports(session);
    rmSync(work, { recursive: true, force: true });
  });

  it('writes one framed PNG per imported photo into the picked folder', async () => {
    const landscape = writePhoto(join(work, 'wide.png'), 50, 30);
    const upright = writePhoto(join(work, 'tall.png'), 24, 40);
    await importFiles(session!.driver, [landscape, upright]);
    const folder = join(work, 'Out');
    mkdirSync(folder);

    const { errors, alerts } = await exportAllInto(session!, folder);

    expect(errors).toEqual([]);
    expect(alerts).toEqual(['Exported 2/2 images.']);
    expect(readdirSync(folder).sort()).toEqual(['tall-vaskel.png', 'wide-vaskel.png']);
    // 5:4 around the landscape photo, 4:5 around the upright one, never scaled.
    expect(pngSize(join(folder, 'wide-vaskel.png'))).toEqual({ width: 50, height: 40 });
    expect(pngSize(join(folder, 'tall-vaskel.png'))).toEqual({ width: 32, height: 40 });
  });

  it('leaves no sanitizer report when the app has exited', async () => {
    const ending = session!;
    session = undefined;
    expect(await closeAndCollectReports(ending)).toEqual([]);
  });
});
