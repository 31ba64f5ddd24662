// One export of the app between two rounds of the reference tools on the same photos, so that
// both meet the same load on a shared machine: sharp at compression 1 without adaptive filtering
// on every photo, and (with all references) sharp at its defaults and the vips command line on a
// sample of them.
import { join } from 'node:path';
import { describePhase, exportPhotos, type BenchApp, type Phase } from './app-phases.js';
import { mean } from './figures.js';
import { loadAverage } from './load.js';
import type { Photo } from './photos.js';
import { sharpFraming, vipsFraming, type Background, type ToolRun } from './reference-tools.js';
import type { References } from './settings.js';
import type { SharpReport } from './sharp-framing.js';
import { useBlurredBackground } from './ui-steps.js';

export interface ReferenceRound {
  sharpFast?: SharpReport;
  sharpDefault?: SharpReport;
  vips: ToolRun[];
  load: number;
}

export interface ExportRun {
  name: string;
  background: Background;
  phase: Phase;
  // Before and after the app's export.
  rounds: [ReferenceRound, ReferenceRound];
}

async function referenceRound(
  references: References,
  photos: Photo[],
  sample: Photo[],
  background: Background,
  work: string,
): Promise<ReferenceRound> {
  const round: ReferenceRound = { vips: [], load: loadAverage() };
  if (references === 'none') return round;
  console.log(`  sharp, ${background}, on ${photos.length} photo(s) ...`);
  round.sharpFast = await sharpFraming(photos, background, 'fast', work);
  if (references === 'all' && sample.length > 0) {
    console.log(`  sharp at its defaults and the vips command line, ${background}, on ${sample.length} photo(s) ...`);
    round.sharpDefault = await sharpFraming(sample, background, 'default', work);
    for (const photo of sample) round.vips.push(await vipsFraming(photo, background, work));
  }
  round.load = loadAverage();
  return round;
}

// Exports every photo in the gallery (all selected) with `background`, between two rounds.
export async function exportWithReferences(
  app: BenchApp,
  references: References,
  photos: Photo[],
  sample: Photo[],
  background: Background,
  work: string,
  name: string,
): Promise<ExportRun> {
  await useBlurredBackground(app.session.driver, background === 'blurred');
  const before = await referenceRound(references, photos, sample, background, work);
  console.log(`  the app exports ${photos.length} photo(s), ${background} ...`);
  const phase = await exportPhotos(app, join(work, `out-${name}`), photos.length);
  const after = await referenceRound(references, photos, sample, background, work);
  describePhase(`export ${name}`, phase);
  return { name, background, phase, rounds: [before, after] };
}

type Pick = (round: ReferenceRound) => SharpReport | undefined;
export const sharpFast: Pick = (round) => round.sharpFast;
export const sharpDefault: Pick = (round) => round.sharpDefault;

// Mean over both rounds and all photos; NaN when the tool was left out.
export function sharpMean(run: ExportRun, pick: Pick, key: 'seconds' | 'bytes'): number {
  return mean(run.rounds.flatMap((round) => pick(round)?.runs.map((one) => one[key]) ?? [NaN]));
}

export function vipsMean(run: ExportRun): number {
  return mean(run.rounds.flatMap((round) => round.vips.map((one) => one.seconds)));
}

export const roundLoads = (run: ExportRun) => run.rounds.map((round) => round.load.toFixed(1)).join(' / ');

export function printPerPhoto(title: string, run: ExportRun): void {
  console.log(`\n${title}: per photo, the app vs sharp (compression 1, no adaptive filter) before / after`);
  run.phase.perPhoto.forEach(({ label, ms }, index) => {
    const [before, after] = run.rounds.map((round) => round.sharpFast?.runs[index]?.seconds ?? NaN);
    const ratio = ms / 1000 / mean([before, after]);
    console.log(`  ${label.padEnd(24)} ${(ms / 1000).toFixed(2)} s   sharp ${before.toFixed(2)} / ${after.toFixed(2)} s   ${ratio.toFixed(2)} x sharp`);
  });
}
