// Imports and exports camera-like photos made from real photographs through the real UI, and sets
// every figure beside sharp, the vips command line and ImageMagick doing the same framing in the
// same run, just before and just after each of the app's exports. See run.sh.
import { mkdtempSync, rmSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { launchApp } from '../../e2e/harness/app.js';
import { describePhase, importPhotos, inputFiles, startBenchApp, type BenchApp, type Phase } from './app-phases.js';
import { exportWithReferences, printPerPhoto, sharpFast, sharpMean, type ExportRun } from './export-runs.js';
import { printFigures, printVerdicts, Summary, sum, type Figure } from './figures.js';
import { loadAverage, loadNote } from './load.js';
import { photoLibrary, type Photo, type PhotoLibrary } from './photos.js';
import { benchPreview } from './preview-bench.js';
import { magickDefaultSize, type Background } from './reference-tools.js';
import { readSettings } from './settings.js';
import { exportFigures, memoryFigures, sizeFigure, stallFigure, thumbnailFigures } from './target-figures.js';
import { selectAll, useBlurredBackground } from './ui-steps.js';

const settings = readSettings(process.env);
const summary = new Summary();
const SECTION = { solid24: 1, blur24: 2, photo96: 3, memory24: 4, memory96: 4.5, thumbnails: 5, stalls: 6, preview: 6.5, plasma: 7 };

const exportRuns: ExportRun[] = [];

async function exportRun(app: BenchApp, photos: Photo[], sample: Photo[], background: Background, work: string, name: string) {
  const run = await exportWithReferences(app, settings.references, photos, sample, background, work, name);
  exportRuns.push(run);
  return run;
}

function printSharpSettings(): void {
  const report = exportRuns.map((run) => run.rounds[0].sharpFast).find(Boolean);
  if (!report) return;
  console.log(`\nsharp: ${report.versions}; concurrency ${report.threads} threads, all cores (on glibc without`);
  console.log('  jemalloc sharp takes 1 thread unless told); cache off; "compression 1" = compressionLevel 1 and');
  console.log('  adaptiveFiltering false; "its defaults" = compressionLevel 6, adaptiveFiltering false');
}

// ImageMagick's default level on the app's files (the same pixels), as 8-bit RGBA like ours;
// NaN when ImageMagick is left out.
async function magickBytes(files: Phase['files'], work: string): Promise<number> {
  if (settings.references !== 'all') return NaN;
  console.log(`\nImageMagick re-encoding the app's files of ${files.map((file) => file.label).join(', ')} at its default level ...`);
  const sizes: number[] = [];
  for (const [index, file] of files.entries()) sizes.push(await magickDefaultSize(file.path, work, `${index}.png`));
  return sum(sizes);
}

// The framed preview of the imported photos with a solid frame, then with the blurred background
// (switched on in the settings panel for this and off again).
async function previewPhotos(app: BenchApp, inputs: string[]): Promise<void> {
  const names = inputs.map((input) => basename(input));
  const figures = await benchPreview(app.session, names, 'solid frame');
  await useBlurredBackground(app.session.driver, true);
  figures.push(...(await benchPreview(app.session, names, 'blurred background')));
  await useBlurredBackground(app.session.driver, false);
  summary.add(SECTION.preview, `Target 7: the framed preview of the ${names.length} 24 MP photos, window of 900 x 600`, figures);
}

// The ten 24 MP photos: import, the preview, solid and blurred export; then the thumbnail photos'
// import.
async function session24(library: PhotoLibrary, work: string): Promise<void> {
  const { cases } = settings;
  const exporting = cases.has('solid24') || cases.has('blur24');
  const importing = exporting || cases.has('preview');
  const photos = importing ? await library.set24(settings.photoCount) : [];
  const thumbnailPhotos = cases.has('thumbs') ? await library.thumbnailPhotos() : [];
  // The slower references (sharp at its defaults, the vips command line, ImageMagick) run on the
  // first landscape photo and the upright one only.
  const sample = photos.slice(0, 2);
  console.log('\nstarting the app for the 24 MP photos ...');
  const app = await startBenchApp(launchApp);
  const memory: Array<[string, Phase]> = [];
  const otherMemory: Figure[] = [];
  const stalls: Figure[] = [];
  let solid: ExportRun | undefined;
  try {
    if (importing) {
      const inputs = inputFiles(photos, join(work, 'in24'));
      const imported = await importPhotos(app, inputs, photos.map((photo) => photo.label));
      describePhase(`import of ${photos.length} photos`, imported);
      memory.push(['import', imported]);
      stalls.push(stallFigure(`import of ${photos.length}`, imported));
      if (cases.has('preview')) await previewPhotos(app, inputs);
      await selectAll(app.session.driver);
      if (cases.has('solid24')) {
        solid = await exportRun(app, photos, sample, 'solid', work, 'solid24');
        printPerPhoto('Solid frame, 24 MP', solid);
        memory.push(['solid export', solid.phase]);
        stalls.push(stallFigure('solid export', solid.phase));
      }
      if (cases.has('blur24')) {
        const blurred = await exportRun(app, photos, sample, 'blurred', work, 'blur24');
        printPerPhoto('Blurred background, 24 MP', blurred);
        summary.add(SECTION.blur24, 'Target 2: blurred background, 24 MP', exportFigures('2. blurred background, 24 MP', blurred, 0.5, sample));
        memory.push(['blurred export', blurred.phase]);
        stalls.push(stallFigure('blurred export', blurred.phase));
      }
    }
    if (thumbnailPhotos.length > 0) {
      const labels = thumbnailPhotos.map((photo) => photo.label);
      const imported = await importPhotos(app, inputFiles(thumbnailPhotos, join(work, 'in-thumbs')), labels);
      describePhase(`import of ${thumbnailPhotos.length} photos for thumbnails`, imported);
      summary.add(SECTION.thumbnails, 'Target 5: thumbnails, 24 MP (import progress step of each photo)', [
        ...thumbnailFigures(imported, thumbnailPhotos, 'baseline', 150),
        ...thumbnailFigures(imported, thumbnailPhotos, 'progressive', 150),
        ...thumbnailFigures(imported, thumbnailPhotos, 'png', 500),
      ]);
      stalls.push(stallFigure(`import of ${thumbnailPhotos.length} for thumbnails`, imported));
      otherMemory.push({
        name: `   (no target) import of ${thumbnailPhotos.length} for thumbnails, web process peak`, value: imported.peak, unit: 'MB',
        note: loadNote(imported.load),
      });
    }
  } finally {
    await app.session.close();
  }
  if (solid) {
    const sampleFiles = solid.phase.files.slice(0, sample.length);
    summary.add(SECTION.solid24, 'Target 1: solid frame, 24 MP', [
      ...exportFigures('1. solid frame, 24 MP', solid, 0.75, sample),
      sizeFigure(sampleFiles, await magickBytes(sampleFiles, work)),
    ]);
  }
  const figures = memory.length > 0 ? memoryFigures('4. 24 MP', memory, 700, app) : [];
  summary.add(SECTION.memory24, 'Target 4: memory, 24 MP photos', [...figures, ...otherMemory]);
  stalls.push({ name: 'control: longest timer delay with the page idle', value: app.idleStall, unit: 'ms' });
  summary.add(SECTION.stalls, 'Target 6: the page\'s script thread, 24 MP photos', stalls);
}

// One photo in an app session of its own: import, then each export between reference rounds.
async function singlePhotoSession(photo: Photo, exports: Array<{ background: Background; name: string }>, work: string) {
  console.log(`\nstarting the app for ${photo.label} (${photo.width} x ${photo.height}) ...`);
  const app = await startBenchApp(launchApp);
  try {
    const imported = await importPhotos(app, inputFiles([photo], join(work, `in-${photo.label}`)), [photo.label]);
    describePhase(`import of ${photo.label}`, imported);
    await selectAll(app.session.driver);
    const runs: ExportRun[] = [];
    for (const { background, name } of exports) runs.push(await exportRun(app, [photo], [], background, work, name));
    return { app, imported, runs };
  } finally {
    await app.session.close();
  }
}

async function session96(photo: Photo, work: string): Promise<void> {
  const exports: Array<{ background: Background; name: string }> = [];
  if (settings.cases.has('solid96')) exports.push({ background: 'solid', name: 'solid96' });
  if (settings.cases.has('blur96')) exports.push({ background: 'blurred', name: 'blur96' });
  const { app, imported, runs } = await singlePhotoSession(photo, exports, work);
  summary.add(SECTION.photo96, `Target 3: the 96 MP photo (${photo.label})`, runs.flatMap((run) =>
    exportFigures(`3. ${run.background === 'solid' ? 'solid frame' : 'blurred background'}, 96 MP`, run, 0.75, [])));
  const phases: Array<[string, Phase]> = [['import', imported], ...runs.map((run): [string, Phase] => [`${run.background} export`, run.phase])];
  summary.add(SECTION.memory96, 'Target 4: memory, the 96 MP photo', memoryFigures('4. 96 MP', phases, 1200, app));
  summary.add(SECTION.stalls, 'Target 6: the page\'s script thread, the 96 MP photo', [
    ...phases.map(([name, phase]) => stallFigure(`96 MP ${name}`, phase)),
    { name: 'thumbnail of the 96 MP photo (import progress step)', value: imported.perPhoto[0].ms, unit: 'ms' },
  ]);
}

async function sessionPlasma(photo: Photo, work: string): Promise<void> {
  const exports: Array<{ background: Background; name: string }> = [
    { background: 'solid', name: 'plasma-solid' },
    { background: 'blurred', name: 'plasma-blurred' },
  ];
  const { runs } = await singlePhotoSession(photo, exports, work);
  summary.add(SECTION.plasma, 'The easy case: plasma fractal with light noise, 24 MP (no target)', runs.map((run): Figure => ({
    name: `plasma, ${run.background}: export time`, value: run.phase.seconds, unit: 's/photo',
    versus: { name: 'sharp', value: sharpMean(run, sharpFast, 'seconds') },
    note: `${(run.phase.files[0].bytes / 1e6).toFixed(1)} MB, sharp ${(sharpMean(run, sharpFast, 'bytes') / 1e6).toFixed(1)} MB; ${loadNote(run.phase.load)}`,
  })));
}

async function main(): Promise<void> {
  console.log(`export benchmark of ${process.env.VASKEL_BINARY}`);
  console.log(`  cases ${[...settings.cases].join(', ')}; ${settings.photoCount} photos of 24 MP; references: ${settings.references}`);
  console.log(`  photos cached in ${settings.cacheDir}; ${availableParallelism()} cores; load average ${loadAverage().toFixed(1)}`);
  const work = mkdtempSync(join(tmpdir(), 'vaskel-bench-run-'));
  try {
    const library = await photoLibrary(settings.cacheDir);
    const { cases } = settings;
    if (cases.has('solid24') || cases.has('blur24') || cases.has('preview') || cases.has('thumbs')) await session24(library, work);
    if (cases.has('solid96') || cases.has('blur96')) await session96(await library.photo96(), work);
    if (cases.has('plasma')) await sessionPlasma(await library.plasma(), work);
    printSharpSettings();
    const verdicts = summary.print();
    printFigures('Machine', [{ name: 'load average (1 minute) at the end', value: loadAverage(), unit: '' }]);
    printVerdicts(verdicts);
  } finally {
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
