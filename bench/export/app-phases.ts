// The app's phases as a user goes through them in the real UI, each measured on its own: an
// import (file chosen to gallery shown) and an export (folder accepted to last file written),
// with the page's longest script-thread stall, the web process's peak (reset before the phase)
// and the time of each photo.
import { mkdirSync, symlinkSync } from 'node:fs';
import { basename, extname, join } from 'node:path';
import type { AppSession } from '../../e2e/harness/app.js';
import { max } from './figures.js';
import { loadAverage } from './load.js';
import { PROBE_INTERVAL_MS, progressSteps, progressTexts, readProbe, resetProbe, stallPlace, waitForOverlayCycle, type ProbeReading } from './page-probe.js';
import type { Photo } from './photos.js';
import { chooseFiles, dismissMessageBox, exportInto, waitForCards, writtenFiles } from './ui-steps.js';
import { PhotoPeaks } from './photo-peaks.js';
import { PeakSampler, resetPeak, residentMegabytes, webProcessPid } from './web-process.js';

const PHASE_TIMEOUT_MS = 20 * 60_000;
const IDLE_PROBE_MS = 3000;
const OUTPUT_SUFFIX = '-vaskel.png';

export interface PhotoTime {
  label: string;
  ms: number;
}

export interface Phase {
  // First user action (files chosen, folder accepted) to the end of the phase.
  seconds: number;
  // Import: progress step of each photo (its thumbnail); export: the time until its file was
  // written, from the previous photo's file (the first from the folder accepted).
  perPhoto: PhotoTime[];
  progress: string[];
  // Longest stall of the page's script thread (the probe timer's longest gap less its interval).
  stall: number;
  stallPlace: string;
  // VmHWM of the web process over the phase, and as it stood when each photo was done (MB).
  peak: number;
  peakAfterPhoto: number[];
  // Export: the peak of each photo on its own (see PhotoPeaks).
  photoPeaks: number[];
  files: Array<{ label: string; path: string; bytes: number }>;
  load: number;
}

// The app under the end-to-end harness, with its web process and the probe in its page.
export interface BenchApp {
  session: AppSession;
  pid: number;
  // Whether VmHWM can be reset before each phase (else it counts from the start).
  peakResets: boolean;
  residentAtStart: number;
  // Longest timer delay with the page idle: what the machine's own load does to the probe.
  idleStall: number;
}

export async function startBenchApp(launch: () => Promise<AppSession>): Promise<BenchApp> {
  const session = await launch();
  const pid = webProcessPid(session.sandbox.display.name);
  const peakResets = resetPeak(pid);
  const residentAtStart = residentMegabytes(pid);
  await resetProbe(session.driver);
  await new Promise((resolve) => setTimeout(resolve, IDLE_PROBE_MS));
  const idleStall = (await readProbe(session.driver)).maxGap - PROBE_INTERVAL_MS;
  return { session, pid, peakResets, residentAtStart, idleStall };
}

// Links the photos into `folder` under names that keep their order and label: 01-dune.jpg, ...
export function inputFiles(photos: Photo[], folder: string): string[] {
  mkdirSync(folder, { recursive: true });
  return photos.map((photo, index) => {
    const path = join(folder, `${String(index + 1).padStart(2, '0')}-${photo.label}${extname(photo.path)}`);
    symlinkSync(photo.path, path);
    return path;
  });
}

function labelOfOutput(name: string): string {
  return name.slice(0, -OUTPUT_SUFFIX.length).replace(/^\d+-/, '');
}

function finishPhase(
  reading: ProbeReading,
  peaks: { peak: number; peakAfterPhoto: number[]; photoPeaks: number[] },
  seconds: number,
  perPhoto: PhotoTime[],
  files: Phase['files'],
): Phase {
  return {
    seconds,
    perPhoto,
    progress: progressTexts(reading.events),
    stall: reading.maxGap - PROBE_INTERVAL_MS,
    stallPlace: stallPlace(reading),
    ...peaks,
    files,
    load: loadAverage(),
  };
}

export async function importPhotos(app: BenchApp, inputs: string[], labels: string[]): Promise<Phase> {
  const { driver } = app.session;
  const cardsBefore = Number(await driver.executeScript('return document.querySelectorAll(".gallery-card").length'));
  await resetProbe(driver);
  resetPeak(app.pid);
  const sampler = new PeakSampler(app.pid);
  const start = Date.now();
  await chooseFiles(driver, inputs);
  const reading = await waitForOverlayCycle(driver, PHASE_TIMEOUT_MS);
  await waitForCards(driver, cardsBefore + inputs.length, 10_000);
  const hidden = reading.events.find((event) => event.kind === 'hidden')!;
  const steps = progressSteps(reading.events).map((ms, index) => ({ label: labels[index], ms }));
  sampler.stop();
  const stamps = reading.events.filter((event) => event.kind === 'progress').map((event) => event.at);
  const peakAfterPhoto = stamps.slice(1).map((at) => sampler.peakAt(at));
  const peaks = { peak: sampler.peakAt(Infinity), peakAfterPhoto, photoPeaks: [] };
  return finishPhase(reading, peaks, (hidden.at - start) / 1000, steps, []);
}

export async function exportPhotos(app: BenchApp, folder: string, count: number): Promise<Phase> {
  const { session } = app;
  mkdirSync(folder, { recursive: true });
  await resetProbe(session.driver);
  resetPeak(app.pid);
  const sampler = new PhotoPeaks(app.pid, folder);
  const accepted = await exportInto(session, folder);
  const reading = await waitForOverlayCycle(session.driver, PHASE_TIMEOUT_MS);
  const photoPeaks = sampler.stop();
  await dismissMessageBox(session, 20_000);
  const written = writtenFiles(folder).sort((a, b) => a.writtenAt - b.writtenAt);
  if (written.length !== count) throw new Error(`${written.length} files written into ${folder}, expected ${count}`);
  const perPhoto = written.map((file, index) => ({
    label: labelOfOutput(basename(file.path)),
    ms: file.writtenAt - (index === 0 ? accepted : written[index - 1].writtenAt),
  }));
  const files = written.map((file, index) => ({ label: perPhoto[index].label, path: file.path, bytes: file.bytes }));
  const peakAfterPhoto = photoPeaks.map((_, index) => max(photoPeaks.slice(0, index + 1)));
  const peaks = { peak: max(photoPeaks), peakAfterPhoto, photoPeaks };
  return finishPhase(reading, peaks, (max(written.map((file) => file.writtenAt)) - accepted) / 1000, perPhoto, files);
}

export function describePhase(name: string, phase: Phase): void {
  const photos = phase.perPhoto.map(({ label, ms }) => `${label} ${ms.toFixed(0)}`).join(', ');
  console.log(`${name}: ${phase.seconds.toFixed(2)} s in all [load ${phase.load.toFixed(1)}]; per photo (ms): ${photos}`);
  console.log(`  progress line ${phase.progress.join(' | ')}`);
  console.log(`  longest script-thread stall ${phase.stall.toFixed(0)} ms, ${phase.stallPlace}`);
  const after = phase.peakAfterPhoto.map((peak) => peak.toFixed(0)).join(', ');
  console.log(`  web process peak ${phase.peak.toFixed(0)} MB; as it stood after each photo (MB): ${after}`);
  if (phase.photoPeaks.length > 0) console.log(`  peak of each photo on its own (MB): ${phase.photoPeaks.map((peak) => peak.toFixed(0)).join(', ')}`);
}
