// The app's framing done by sharp (libvips) in one process, one photo after the other, as a
// script a user could write instead. Run as its own process by reference-tools:
//   node sharp-framing.js <jobs.json>
// and prints a SharpReport as JSON. sharp runs on all cores (its documented default; on glibc
// without jemalloc it takes one thread unless told, and `concurrency(0)` does not undo that) with
// its cache off, so that no photo profits from an earlier one. Settings as the app's defaults: 4:5 for upright photos, 5:4 for
// the others, a black frame. The blurred background: the photo scaled to its cover rectangle
// enlarged 1.1 times, cut to the canvas, Gaussian blur of sigma 40, darkened to 80 % under the
// frame colour at half alpha (a layer of black at alpha 0.6, the same result in one
// composite), and the photo on top.
import { readFileSync, statSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import sharp, { type PngOptions, type Sharp } from 'sharp';
import { coverRect, enlargeRect, frameGeometry, targetRatio } from '../../page/src/lib/framing/frameGeometry.js';

export type PngSettings = 'fast' | 'default';

export interface SharpJob {
  input: string;
  output: string;
  background: 'solid' | 'blurred';
  // fast: compression level 1 without adaptive row filtering; default: sharp's own settings.
  png: PngSettings;
}

export interface SharpRun {
  seconds: number;
  bytes: number;
}

export interface SharpReport {
  runs: SharpRun[];
  threads: number;
  // VmHWM of this process over all its jobs, in MB.
  peakMegabytes: number;
  versions: string;
}

const VERTICAL_RATIO = 0.8;
const HORIZONTAL_RATIO = 1.25;
const BLACK = { r: 0, g: 0, b: 0, alpha: 1 };
const BLUR_SIGMA = 40;
const ENLARGEMENT = 1.1;
// Brightness 0.8 under black at half alpha leaves 0.4 of the blurred image: black at alpha 0.6.
const DARKENING = { r: 0, g: 0, b: 0, alpha: 0.6 };

const PNG_OPTIONS: Record<PngSettings, PngOptions> = {
  fast: { compressionLevel: 1, adaptiveFiltering: false },
  default: {},
};

async function frame(job: SharpJob): Promise<void> {
  const { autoOrient } = await sharp(job.input).metadata();
  const { width: w, height: h } = autoOrient;
  const geometry = frameGeometry(w, h, targetRatio(w, h, VERTICAL_RATIO, HORIZONTAL_RATIO));
  const left = Math.floor(geometry.imageX);
  const top = Math.floor(geometry.imageY);
  const photo = sharp(job.input, { autoOrient: true, limitInputPixels: false });
  let framed: Sharp;
  if (job.background === 'solid') {
    framed = photo.ensureAlpha().extend({
      left, top, right: geometry.width - w - left, bottom: geometry.height - h - top, background: BLACK,
    });
  } else {
    const enlarged = enlargeRect(coverRect(geometry.cw, geometry.ch, w, h), ENLARGEMENT);
    framed = photo
      .resize(Math.round(enlarged.width), Math.round(enlarged.height), { fit: 'fill' })
      .extract({ left: Math.round(-enlarged.x), top: Math.round(-enlarged.y), width: geometry.width, height: geometry.height })
      .blur(BLUR_SIGMA)
      .composite([
        { input: { create: { width: geometry.width, height: geometry.height, channels: 4, background: DARKENING } } },
        { input: job.input, autoOrient: true, left, top, limitInputPixels: false },
      ])
      .ensureAlpha();
  }
  await framed.png(PNG_OPTIONS[job.png]).toFile(job.output);
}

function peakMegabytes(): number {
  const status = readFileSync('/proc/self/status', 'utf8');
  return (Number(/^VmHWM:\s+(\d+) kB/m.exec(status)?.[1]) * 1024) / 1e6;
}

// Starts libvips' threads and codecs on a small image, as any earlier photo would have.
async function warmUp(): Promise<void> {
  const create = { width: 64, height: 48, channels: 3 as const, background: BLACK };
  await sharp({ create }).jpeg().toBuffer().then((jpeg) => sharp(jpeg).blur(2).ensureAlpha().png(PNG_OPTIONS.fast).toBuffer());
}

async function main(): Promise<void> {
  const jobs = JSON.parse(readFileSync(process.argv[2], 'utf8')) as SharpJob[];
  const threads = sharp.concurrency(availableParallelism());
  sharp.cache(false);
  await warmUp();
  const runs: SharpRun[] = [];
  for (const job of jobs) {
    const start = performance.now();
    await frame(job);
    runs.push({ seconds: (performance.now() - start) / 1000, bytes: statSync(job.output).size });
  }
  const { versions } = sharp;
  const report: SharpReport = {
    runs,
    threads,
    peakMegabytes: peakMegabytes(),
    versions: `sharp ${versions.sharp} (libvips ${versions.vips}, zlib-ng ${versions['zlib-ng'] ?? '?'})`,
  };
  console.log(JSON.stringify(report));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
