// The figures of each target, built from the measured phases and reference rounds.
import type { BenchApp, Phase } from './app-phases.js';
import { sharpDefault, sharpFast, sharpMean, roundLoads, vipsMean, type ExportRun } from './export-runs.js';
import { max, mean, median, sum, type Figure } from './figures.js';
import { loadNote } from './load.js';
import type { Photo, PhotoKind } from './photos.js';

// An export's time per photo against `factor` x sharp's, with the reference tools' own figures;
// `sample` are the photos the slower references ran on (the first of the export).
export function exportFigures(label: string, run: ExportRun, factor: number, sample: Photo[]): Figure[] {
  const count = run.phase.perPhoto.length;
  const sharpPerPhoto = sharpMean(run, sharpFast, 'seconds');
  const figures: Figure[] = [
    {
      name: `${label}: export time per photo (mean of ${count})`, value: run.phase.seconds / count, unit: 's/photo',
      versus: { name: 'sharp', value: sharpPerPhoto }, limit: factor * sharpPerPhoto, target: `${factor} x sharp`,
      note: `load ${run.phase.load.toFixed(1)}; during sharp ${roundLoads(run)}`,
    },
    { name: '   slowest photo', value: max(run.phase.perPhoto.map((photo) => photo.ms)) / 1000, unit: 's' },
    { name: '   the app, its output', value: mean(run.phase.files.map((file) => file.bytes)) / 1e6, unit: 'MB/photo' },
    { name: '   sharp, compression 1, no adaptive filter', value: sharpPerPhoto, unit: 's/photo' },
    { name: '   sharp, its output', value: sharpMean(run, sharpFast, 'bytes') / 1e6, unit: 'MB/photo' },
    {
      name: '   sharp, its process peak (VmHWM)', value: max(run.rounds.map((round) => round.sharpFast?.peakMegabytes ?? NaN)),
      unit: 'MB',
    },
  ];
  const defaults = sharpMean(run, sharpDefault, 'seconds');
  if (sample.length > 0 && Number.isFinite(defaults)) {
    const on = `   on ${sample.map((photo) => photo.label).join(' and ')}:`;
    const appMs = mean(run.phase.perPhoto.slice(0, sample.length).map((photo) => photo.ms));
    figures.push(
      { name: `${on} the app`, value: appMs / 1000, unit: 's/photo' },
      { name: `${on} sharp at its defaults`, value: defaults, unit: 's/photo' },
      { name: `${on} sharp at its defaults, its output`, value: sharpMean(run, sharpDefault, 'bytes') / 1e6, unit: 'MB/photo' },
      { name: `${on} vips command line, compression 1`, value: vipsMean(run), unit: 's/photo' },
    );
  }
  return figures;
}

// The app's files against ImageMagick's default level for the same pixels (NaN: not measured).
export function sizeFigure(files: Phase['files'], magickBytes: number): Figure {
  return {
    name: `   output size of ${files.map((file) => file.label).join(' + ')}`, value: sum(files.map((file) => file.bytes)) / 1e6,
    unit: 'MB', versus: Number.isNaN(magickBytes) ? undefined : { name: 'ImageMagick', value: magickBytes / 1e6 },
    limit: (1.15 * magickBytes) / 1e6,
    target: '1.15 x ImageMagick default level',
  };
}

export function stallFigure(name: string, phase: Phase): Figure {
  return {
    name: `longest script-thread stall, ${name}`, value: phase.stall, unit: 'ms', limit: 100, target: '100 ms',
    note: `${phase.stallPlace}; ${loadNote(phase.load)}`,
  };
}

// Exports of fewer photos than this are too short to tell growth from one photo to the next.
const GROWTH_PHOTOS = 4;

// The highest peak of a group of phases against `limit`, each phase's own, and whether an
// export's peak grows with the number of photos: the median peak of the photos in the second
// half of the export against the first half, each photo's peak taken on its own (see
// PhotoPeaks). Medians, because a single photo's peak varies by a tenth with its content and
// with when the garbage collector runs, which would hide or fake growth in a maximum.
export function memoryFigures(label: string, phases: Array<[string, Phase]>, limit: number, app: BenchApp): Figure[] {
  const scope = app.peakResets ? 'over' : 'since start, up to the end of';
  const figures: Figure[] = [{
    name: `${label}: web process peak (VmHWM) ${scope} ${phases.map(([name]) => name).join(' + ')}`,
    value: max(phases.map(([, phase]) => phase.peak)), unit: 'MB', limit, target: `${limit} MB`,
  }];
  for (const [name, phase] of phases) {
    figures.push({ name: `   ${name}`, value: phase.peak, unit: 'MB', note: loadNote(phase.load) });
    const count = phase.photoPeaks.length;
    if (count < 2 || !app.peakResets) continue;
    const after = phase.peakAfterPhoto;
    figures.push({
      name: `   ${name}: peak after photo ${count}`, value: after[count - 1], unit: 'MB',
      versus: { name: `after photo 1 (${after[0].toFixed(0)} MB)`, value: after[0] },
    });
    const half = Math.floor(count / 2);
    const first = median(phase.photoPeaks.slice(0, half));
    figures.push({
      name: `   ${name}: median peak of photos ${half + 1}-${count}, each alone`, value: median(phase.photoPeaks.slice(half)), unit: 'MB',
      versus: { name: `photos 1-${half} (${first.toFixed(0)} MB)`, value: first },
      ...(count >= GROWTH_PHOTOS ? { limit: 1.05 * first, target: `no growth, 1.05 x photos 1-${half}` } : {}),
    });
  }
  figures.push({ name: '   control: web process resident size at start', value: app.residentAtStart, unit: 'MB' });
  return figures;
}

// Thumbnail times (import progress steps) of the photos of one kind.
export function thumbnailFigures(phase: Phase, photos: Photo[], kind: PhotoKind, limit: number): Figure[] {
  const times = phase.perPhoto.filter((_, index) => photos[index].kind === kind).map((photo) => photo.ms);
  const format = kind === 'png' ? 'PNG' : `${kind} JPEG`;
  return [
    { name: `5. thumbnail of a 24 MP ${format}, slowest of ${times.length}`, value: max(times), unit: 'ms', limit,
      target: `${limit} ms`, note: loadNote(phase.load) },
    { name: '   mean', value: mean(times), unit: 'ms' },
  ];
}
