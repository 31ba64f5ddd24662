// Imports and exports 24-megapixel photos through the real UI and sets the figures beside
// libvips and ImageMagick doing the same framing in the same run. See run.sh.
import { mkdirSync, mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { launchApp, type AppSession } from '../../e2e/harness/app.js';
import { max, mean, printFigures, type Figure } from './figures.js';
import { PROBE_INTERVAL_MS, progressSteps, progressTexts, readProbe, resetProbe, stallPlace, waitForOverlayCycle } from './page-probe.js';
import { benchPhotos, type Photo } from './photos.js';
import { benchPreview } from './preview-bench.js';
import { magickDefaultSize, magickSolid, vipsBlurred, vipsSolid, type ToolRun } from './reference-tools.js';
import { chooseFiles, dismissMessageBox, exportInto, selectAll, useBlurredBackground, waitForCards, writtenFiles } from './ui-steps.js';
import { peakMegabytes, resetPeak, residentMegabytes, webProcessPid } from './web-process.js';

const PHOTO_COUNT = Number(process.env.BENCH_PHOTOS ?? 4);
const CACHE = process.env.BENCH_CACHE ?? join(tmpdir(), 'vaskel-bench-export');
const PHASE_TIMEOUT_MS = 15 * 60_000;
const IDLE_PROBE_MS = 3000;
// BENCH_REFERENCES=0 leaves out the reference tools (quick runs while working on the app);
// the targets that compare with them are then not judged.
const WITH_REFERENCES = process.env.BENCH_REFERENCES !== '0';

interface References {
  vipsSolid: ToolRun[];
  vipsBlurred: ToolRun[];
  magickDefault: ToolRun[];
  magickLevel1: ToolRun[];
}

// libvips on every photo, added to `runs`. It runs just before and just after each of the app's
// exports (while the app sits idle), so that both meet the same load on a shared machine.
async function runVips(
  job: (photo: Photo, work: string) => Promise<ToolRun>,
  photos: Photo[],
  work: string,
  runs: ToolRun[],
): Promise<void> {
  if (!WITH_REFERENCES) return;
  for (const photo of photos) runs.push(await job(photo, work));
}

async function runMagick(photos: Photo[], work: string, refs: References): Promise<void> {
  if (!WITH_REFERENCES) return;
  console.log('ImageMagick on the same framing ...');
  for (const photo of photos) {
    refs.magickLevel1.push(await magickSolid(photo, work, 1));
    refs.magickDefault.push(await magickSolid(photo, work));
  }
}

interface Phase {
  stallPlace: string;
  seconds: number; // first user action (file chosen, folder accepted) to the end
  steps: number[]; // ms per photo from the progress line
  texts: string[];
  maxGap: number;
  peak: number;
  files: Array<{ path: string; bytes: number }>;
}

async function importPhotos(session: AppSession, pid: number, inputs: string[]): Promise<Phase> {
  await resetProbe(session.driver);
  resetPeak(pid);
  const start = Date.now();
  await chooseFiles(session.driver, inputs);
  const reading = await waitForOverlayCycle(session.driver, PHASE_TIMEOUT_MS);
  await waitForCards(session.driver, inputs.length, 10_000);
  const hidden = reading.events.find((event) => event.kind === 'hidden')!;
  return {
    stallPlace: stallPlace(reading),
    seconds: (hidden.at - start) / 1000,
    steps: progressSteps(reading.events),
    texts: progressTexts(reading.events),
    maxGap: reading.maxGap,
    peak: peakMegabytes(pid),
    files: [],
  };
}

async function exportPhotos(session: AppSession, pid: number, folder: string, count: number): Promise<Phase> {
  mkdirSync(folder, { recursive: true });
  await resetProbe(session.driver);
  resetPeak(pid);
  const accepted = await exportInto(session, folder);
  const reading = await waitForOverlayCycle(session.driver, PHASE_TIMEOUT_MS);
  await dismissMessageBox(session, 20_000);
  const files = writtenFiles(folder);
  if (files.length !== count) throw new Error(`${files.length} files written into ${folder}, expected ${count}`);
  return {
    stallPlace: stallPlace(reading),
    seconds: (max(files.map((file) => file.writtenAt)) - accepted) / 1000,
    steps: progressSteps(reading.events),
    texts: progressTexts(reading.events),
    maxGap: reading.maxGap,
    peak: peakMegabytes(pid),
    files,
  };
}

function describePhase(name: string, phase: Phase, labels: string[]): void {
  const steps = phase.steps.map((ms, index) => `${labels[index]} ${ms} ms`).join(', ');
  console.log(`${name}: ${phase.seconds.toFixed(2)} s in all; progress line ${phase.texts.join(' | ')}; per photo: ${steps}`);
  console.log(`  longest timer gap ${phase.maxGap.toFixed(0)} ms, during ${phase.stallPlace}`);
}

async function main(): Promise<void> {
  const work = mkdtempSync(join(tmpdir(), 'vaskel-bench-run-'));
  let session: AppSession | undefined;
  try {
    const photos = await benchPhotos(CACHE);
    const refs: References = { vipsSolid: [], vipsBlurred: [], magickDefault: [], magickLevel1: [] };

    const inputFolder = join(work, 'in');
    mkdirSync(inputFolder);
    const picked = Array.from({ length: PHOTO_COUNT }, (_, index) => photos[index % photos.length]);
    const inputs = picked.map((photo, index) => {
      const path = join(inputFolder, `photo-${String(index + 1).padStart(2, '0')}-${photo.label}.jpg`);
      symlinkSync(photo.path, path);
      return path;
    });
    const labels = picked.map((photo) => photo.label);

    console.log(`starting the app (${process.env.VASKEL_BINARY}) ...`);
    session = await launchApp();
    const pid = webProcessPid(session.sandbox.display.name);
    const peakResets = resetPeak(pid);
    const residentAtStart = residentMegabytes(pid);
    // The same probe with the page idle: how far the machine's own load delays a timer.
    await resetProbe(session.driver);
    await new Promise((resolve) => setTimeout(resolve, IDLE_PROBE_MS));
    const idleGap = (await readProbe(session.driver)).maxGap;

    const imported = await importPhotos(session, pid, inputs);
    describePhase('import', imported, labels);
    const previewFigures = await benchPreview(session, inputs.map((input) => basename(input)), 'solid frame');
    await selectAll(session.driver);
    await runVips(vipsSolid, photos, work, refs.vipsSolid);
    const solid = await exportPhotos(session, pid, join(work, 'out-solid'), PHOTO_COUNT);
    describePhase('export, solid frame', solid, labels);
    await runVips(vipsSolid, photos, work, refs.vipsSolid);
    await useBlurredBackground(session.driver, true);
    previewFigures.push(...(await benchPreview(session, inputs.map((input) => basename(input)), 'blurred background')));
    await runVips(vipsBlurred, photos, work, refs.vipsBlurred);
    const blurred = await exportPhotos(session, pid, join(work, 'out-blurred'), PHOTO_COUNT);
    describePhase('export, blurred background', blurred, labels);
    await runVips(vipsBlurred, photos, work, refs.vipsBlurred);
    await session.close();
    session = undefined;
    await runMagick(photos, work, refs);

    if (WITH_REFERENCES) console.log('ImageMagick re-encoding our files at its default level ...');
    const ours = [...solid.files.slice(0, 2), ...blurred.files.slice(0, 2)];
    let oursBytes = 0;
    let magickBytes = NaN;
    for (const [index, file] of ours.entries()) {
      oursBytes += file.bytes;
      if (WITH_REFERENCES) magickBytes = (magickBytes || 0) + (await magickDefaultSize(file.path, work, `${index}-${basename(file.path)}`));
    }

    const perPhoto = (phase: Phase) => phase.seconds / PHOTO_COUNT;
    const vipsSolidSeconds = mean(refs.vipsSolid.map((run) => run.seconds));
    const vipsBlurredSeconds = mean(refs.vipsBlurred.map((run) => run.seconds));
    const peakNote = peakResets ? 'during' : 'since start, up to the end of';
    const toolFigures: Figure[] = [
      { name: 'libvips, solid frame, PNG compression 1', value: vipsSolidSeconds, unit: 's/photo' },
      { name: 'libvips, blurred background (approximate)', value: vipsBlurredSeconds, unit: 's/photo' },
      { name: 'ImageMagick, solid frame, PNG level 1', value: mean(refs.magickLevel1.map((run) => run.seconds)), unit: 's/photo' },
      { name: 'ImageMagick, solid frame, default PNG level', value: mean(refs.magickDefault.map((run) => run.seconds)), unit: 's/photo' },
      { name: 'libvips output, solid frame', value: mean(refs.vipsSolid.map((run) => run.bytes)) / 1e6, unit: 'MB' },
      { name: 'ImageMagick output, solid frame, default level', value: mean(refs.magickDefault.map((run) => run.bytes)) / 1e6, unit: 'MB' },
    ];
    const ourFigures: Figure[] = [
      { name: '1. export, solid frame (accepted to last file written)', value: perPhoto(solid), unit: 's/photo',
        limit: 0.5 * vipsSolidSeconds, target: '0.5 x libvips' },
      { name: '   same, from the progress line, mean', value: mean(solid.steps) / 1000, unit: 's/photo' },
      { name: '   same, from the progress line, slowest photo', value: max(solid.steps) / 1000, unit: 's' },
      { name: '2. export, blurred background', value: perPhoto(blurred), unit: 's/photo',
        limit: 0.5 * vipsBlurredSeconds, target: '0.5 x libvips' },
      { name: '   same, from the progress line, mean', value: mean(blurred.steps) / 1000, unit: 's/photo' },
      { name: '   same, from the progress line, slowest photo', value: max(blurred.steps) / 1000, unit: 's' },
      { name: '3. output size (solid + blurred, both shapes)', value: oursBytes / 1e6, unit: 'MB',
        limit: (1.25 * magickBytes) / 1e6, target: '1.25 x ImageMagick default level' },
      { name: '4. longest script-thread stall, import', value: imported.maxGap - PROBE_INTERVAL_MS, unit: 'ms', limit: 100, target: '100 ms' },
      { name: '   longest script-thread stall, export solid', value: solid.maxGap - PROBE_INTERVAL_MS, unit: 'ms', limit: 100, target: '100 ms' },
      { name: '   longest script-thread stall, export blurred', value: blurred.maxGap - PROBE_INTERVAL_MS, unit: 'ms', limit: 100, target: '100 ms' },
      { name: '   control: longest timer delay with the page idle', value: idleGap - PROBE_INTERVAL_MS, unit: 'ms' },
      { name: `5. web process peak (VmHWM) ${peakNote} export solid`, value: solid.peak, unit: 'MB', limit: 700, target: '700 MB' },
      { name: `   web process peak (VmHWM) ${peakNote} export blurred`, value: blurred.peak, unit: 'MB', limit: 700, target: '700 MB' },
      { name: `   web process peak (VmHWM) ${peakNote} import`, value: imported.peak, unit: 'MB' },
      { name: '   control: web process resident size at start', value: residentAtStart, unit: 'MB' },
      { name: '6. import: thumbnail, slowest photo', value: max(imported.steps), unit: 'ms', limit: 150, target: '150 ms' },
      { name: '   import: thumbnail, mean', value: mean(imported.steps), unit: 'ms' },
      { name: '   import: seconds per photo (file chosen to gallery)', value: imported.seconds / PHOTO_COUNT, unit: 's/photo' },
    ];
    if (WITH_REFERENCES) {
      const vipsRuns = (runs: ToolRun[]) => runs.map((run) => run.seconds.toFixed(2)).join(', ');
      console.log(`\nlibvips runs (s), before and after the app's export: solid ${vipsRuns(refs.vipsSolid)}; blurred ${vipsRuns(refs.vipsBlurred)}`);
      printFigures(`Reference tools (mean of the ${photos.map((photo) => photo.label).join(' and ')} photo)`, toolFigures);
    }
    const misses =
      printFigures(`Vaskel Creator Studio, ${PHOTO_COUNT} photos of 24 MP (${labels.join(', ')})`, ourFigures) +
      printFigures('Framed preview of the same photos, in a window of 900 x 600', previewFigures);
    console.log(misses === 0 ? '\nevery target met' : `\n${misses} target(s) missed`);
  } finally {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  }
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error(error);
    process.exit(1);
  },
);
