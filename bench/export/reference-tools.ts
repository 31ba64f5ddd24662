// The same framing job done by the tools a user could pick instead: sharp in one process (see
// sharp-framing), the libvips command line (one operation per call through .v files, PNG
// compression 1), and ImageMagick's default PNG level as the reference for file sizes. Default
// export settings: 5:4 for landscape photos, 4:5 for upright ones, a black frame; the blurred
// background as a Gaussian of sigma 40 over the image enlarged 1.1 times around its cover
// rectangle, darkened to 80 % under a 50 % black tint.
import { execFile } from 'node:child_process';
import { statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { coverRect, enlargeRect, frameGeometry, targetRatio } from '../../page/src/lib/framing/frameGeometry.js';
import type { Photo } from './photos.js';
import type { PngSettings, SharpJob, SharpReport } from './sharp-framing.js';
import { timed, timedChain } from './timing.js';

export interface ToolRun {
  seconds: number;
  bytes: number;
}

export type Background = 'solid' | 'blurred';

const SHARP_SCRIPT = fileURLToPath(new URL('./sharp-framing.js', import.meta.url));

// sharp frames `photos` one after the other in a process of its own.
export function sharpFraming(photos: Photo[], background: Background, png: PngSettings, workDir: string): Promise<SharpReport> {
  const jobs: SharpJob[] = photos.map((photo, index) => ({
    input: photo.path,
    output: join(workDir, `sharp-${background}-${png}-${index}.png`),
    background,
    png,
  }));
  const jobsFile = join(workDir, 'sharp-jobs.json');
  writeFileSync(jobsFile, JSON.stringify(jobs));
  return new Promise((resolve, reject) => {
    execFile(process.execPath, [SHARP_SCRIPT, jobsFile], { maxBuffer: 16 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`sharp framing failed: ${stderr || error.message}`));
      else resolve(JSON.parse(stdout) as SharpReport);
    });
  });
}

function frameOf(photo: Photo) {
  return frameGeometry(photo.width, photo.height, targetRatio(photo.width, photo.height, 0.8, 1.25));
}

function result(seconds: number, output: string): ToolRun {
  return { seconds, bytes: statSync(output).size };
}

export async function vipsSolid(photo: Photo, workDir: string): Promise<ToolRun> {
  const frame = frameOf(photo);
  const rgba = join(workDir, 'rgba.v');
  const output = join(workDir, `vips-solid-${photo.label}.png`);
  const seconds = await timedChain([
    ['vips', ['bandjoin_const', photo.path, rgba, '255']],
    ['vips', ['embed', rgba, `${output}[compression=1]`, String(Math.round(frame.imageX)), String(Math.round(frame.imageY)),
      String(frame.width), String(frame.height), '--extend', 'background', '--background', '0 0 0 255']],
  ]);
  return result(seconds, output);
}

export async function vipsBlurred(photo: Photo, workDir: string): Promise<ToolRun> {
  const frame = frameOf(photo);
  const enlarged = enlargeRect(coverRect(frame.cw, frame.ch, photo.width, photo.height), 1.1);
  const scale = enlarged.height / photo.height;
  const file = (name: string) => join(workDir, name);
  const output = file(`vips-blurred-${photo.label}.png`);
  const seconds = await timedChain([
    ['vips', ['bandjoin_const', photo.path, file('rgba.v'), '255']],
    ['vips', ['resize', file('rgba.v'), file('big.v'), String(scale)]],
    ['vips', ['extract_area', file('big.v'), file('crop.v'), String(Math.round(-enlarged.x)), String(Math.round(-enlarged.y)),
      String(frame.width), String(frame.height)]],
    ['vips', ['gaussblur', file('crop.v'), file('blur.v'), '40', '--precision', 'approximate']],
    ['vips', ['linear', file('blur.v'), file('dark.v'), '0.4 0.4 0.4 1', '0 0 0 0', '--uchar']],
    ['vips', ['insert', file('dark.v'), file('rgba.v'), `${output}[compression=1]`,
      String(Math.round(frame.imageX)), String(Math.round(frame.imageY))]],
  ]);
  return result(seconds, output);
}

export function vipsFraming(photo: Photo, background: Background, workDir: string): Promise<ToolRun> {
  return background === 'solid' ? vipsSolid(photo, workDir) : vipsBlurred(photo, workDir);
}

// The size ImageMagick gives the same pixels at its default level, as 8-bit RGBA like ours.
export async function magickDefaultSize(png: string, workDir: string, name: string): Promise<number> {
  const output = join(workDir, `reencoded-${name}`);
  await timed('convert', [png, `PNG32:${output}`]);
  return statSync(output).size;
}
