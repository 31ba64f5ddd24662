// The benchmark's photos, made once and kept in the cache folder. Camera-like photos from real
// photographs: scaled (cover, centred) to 24 or 96 megapixels, with sensor-like grain (Gaussian
// noise of standard deviation 4 levels on the luminance, about what a camera shows at ISO 800
// without noise reduction), saved by libjpeg-turbo at quality 92 with 4:2:2 chroma sampling as
// baseline or progressive JPEGs, or as a PNG of the same pixels (libvips, compression 6). One
// easy case beside them: ImageMagick plasma with light noise, JPEG quality 90.
import { existsSync, mkdirSync, mkdtempSync, renameSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { photographSources, type SourceName } from './photo-sources.js';
import { timed } from './timing.js';

export type PhotoKind = 'baseline' | 'progressive' | 'png' | 'plasma';

export interface Photo {
  // Short name shown in the figures, e.g. "dune", "ladybird-upright", "dune-progressive".
  label: string;
  kind: PhotoKind;
  path: string;
  width: number;
  height: number;
}

const GRAIN_SIGMA = 4;
const JPEG_QUALITY = 92;
// libjpeg's sampling factors of the luminance: two columns by one row per chroma sample (4:2:2).
const JPEG_SAMPLING = '2x1';

interface Shot {
  source: SourceName;
  width: number;
  height: number;
}

const LANDSCAPE = { width: 6000, height: 4000 };
const UPRIGHT = { width: 4000, height: 6000 };

// The ten 24-megapixel photos that are imported and exported, as a camera gives them: baseline
// JPEGs, the second one upright.
const SET_24MP: Shot[] = [
  { source: 'Dune', ...LANDSCAPE },
  { source: 'LadyBird', ...UPRIGHT },
  { source: 'Garden', ...LANDSCAPE },
  { source: 'RainDrops', ...LANDSCAPE },
  { source: 'Storm', ...LANDSCAPE },
  { source: 'TwoWings', ...LANDSCAPE },
  { source: 'YellowFlower', ...LANDSCAPE },
  { source: 'Blinds', ...LANDSCAPE },
  { source: 'Wood', ...LANDSCAPE },
  { source: 'Aqua', ...LANDSCAPE },
];
export const SET_SIZE = SET_24MP.length;

// The photos whose thumbnails are timed in each format: baseline, progressive and PNG.
const THUMBNAIL_SHOTS: Shot[] = [SET_24MP[0], SET_24MP[2], SET_24MP[3]];

const SHOT_96MP: Shot = { source: 'Garden', width: 12000, height: 8000 };

function baseName(shot: Shot): string {
  return `${shot.source.toLowerCase()}-${shot.width}x${shot.height}-grain${GRAIN_SIGMA}`;
}

function fileOf(cacheDir: string, shot: Shot, kind: Exclude<PhotoKind, 'plasma'>): string {
  const jpeg = `q${JPEG_QUALITY}-422`;
  const suffix = { baseline: `${jpeg}.jpg`, progressive: `${jpeg}-progressive.jpg`, png: 'png' }[kind];
  return join(cacheDir, `${baseName(shot)}.${suffix}`);
}

function photoOf(cacheDir: string, shot: Shot, kind: Exclude<PhotoKind, 'plasma'>): Photo {
  const megapixels = Math.round((shot.width * shot.height) / 1e6);
  const tags = [shot.source.toLowerCase(), megapixels === 24 ? '' : `${megapixels}mp`, shot.height > shot.width ? 'upright' : '',
    kind === 'baseline' ? '' : kind];
  return {
    label: tags.filter(Boolean).join('-'),
    kind,
    path: fileOf(cacheDir, shot, kind),
    width: shot.width,
    height: shot.height,
  };
}

// The grainy pixels of `shot` as a PPM file in `work`. The noise is seeded, so the pixels are the
// same whenever they are made again. libvips' cast truncates: a mean of 0.5 makes it round.
async function grainyPixels(sourcePath: string, shot: Shot, seed: number, work: string): Promise<string> {
  const file = (name: string) => join(work, name);
  await timed('vips', ['thumbnail', sourcePath, file('scaled.v'), String(shot.width), '--height', String(shot.height),
    '--size', 'both', '--crop', 'centre']);
  await timed('vips', ['gaussnoise', file('noise.v'), String(shot.width), String(shot.height),
    '--sigma', String(GRAIN_SIGMA), '--mean', '0.5', '--seed', String(seed)]);
  // One noise band added to red, green and blue alike: grain in the luminance only.
  await timed('vips', ['add', file('scaled.v'), file('noise.v'), file('sum.v')]);
  await timed('vips', ['cast', file('sum.v'), file('grain.v'), 'uchar']);
  await timed('vips', ['copy', file('grain.v'), file('grain.ppm')]);
  for (const name of ['scaled.v', 'noise.v', 'sum.v', 'grain.v']) rmSync(file(name));
  return file('grain.ppm');
}

async function writeVariant(pixels: string, kind: Exclude<PhotoKind, 'plasma'>, path: string): Promise<void> {
  const partial = `${path}.partial`;
  if (kind === 'png') {
    await timed('vips', ['copy', pixels, `${partial}.png`]);
    renameSync(`${partial}.png`, path);
    return;
  }
  const progressive = kind === 'progressive' ? ['-progressive'] : [];
  await timed('cjpeg', ['-quality', String(JPEG_QUALITY), '-sample', JPEG_SAMPLING, ...progressive, '-outfile', partial, pixels]);
  renameSync(partial, path);
}

// Makes the missing files among `kinds` of `shot`.
async function makeShot(
  cacheDir: string,
  source: (name: SourceName) => string,
  shot: Shot,
  seed: number,
  kinds: Array<Exclude<PhotoKind, 'plasma'>>,
): Promise<Photo[]> {
  const photos = kinds.map((kind) => photoOf(cacheDir, shot, kind));
  const missing = photos.filter((photo) => !existsSync(photo.path));
  if (missing.length > 0) {
    console.log(`making ${missing.map((photo) => photo.path).join(', ')} ...`);
    const work = mkdtempSync(join(cacheDir, 'making-'));
    try {
      const pixels = await grainyPixels(source(shot.source), shot, seed, work);
      for (const photo of missing) await writeVariant(pixels, photo.kind as Exclude<PhotoKind, 'plasma'>, photo.path);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  }
  return photos;
}

async function plasmaPhoto(cacheDir: string): Promise<Photo> {
  const { width, height } = LANDSCAPE;
  const path = join(cacheDir, `plasma-${width}x${height}-q90.jpg`);
  if (!existsSync(path)) {
    console.log(`making ${path} ...`);
    const partial = `${path}.partial.jpg`;
    await timed('convert', [
      '-size', `${width}x${height}`, '-seed', '7', 'plasma:fractal',
      '-attenuate', '0.1', '+noise', 'Gaussian', '-quality', '90', partial,
    ]);
    renameSync(partial, path);
  }
  return { label: 'plasma', kind: 'plasma', path, width, height };
}

export interface PhotoLibrary {
  // The first `count` photos of the 24-megapixel set (repeated in order beyond ten).
  set24(count: number): Promise<Photo[]>;
  // Baseline, progressive and PNG of each thumbnail photo, in that order photo by photo.
  thumbnailPhotos(): Promise<Photo[]>;
  photo96(): Promise<Photo>;
  plasma(): Promise<Photo>;
}

export async function photoLibrary(cacheDir: string): Promise<PhotoLibrary> {
  mkdirSync(cacheDir, { recursive: true });
  const source = await photographSources(cacheDir);
  const seedOf = (shot: Shot) => 1 + SET_24MP.findIndex((candidate) => candidate.source === shot.source);
  return {
    async set24(count) {
      const distinct: Photo[] = [];
      for (const shot of SET_24MP.slice(0, Math.min(count, SET_SIZE))) {
        distinct.push(...(await makeShot(cacheDir, source, shot, seedOf(shot), ['baseline'])));
      }
      return Array.from({ length: count }, (_, index) => distinct[index % distinct.length]);
    },
    async thumbnailPhotos() {
      const photos: Photo[] = [];
      for (const shot of THUMBNAIL_SHOTS) {
        photos.push(...(await makeShot(cacheDir, source, shot, seedOf(shot), ['baseline', 'progressive', 'png'])));
      }
      return photos;
    },
    async photo96() {
      const [photo] = await makeShot(cacheDir, source, SHOT_96MP, 96, ['baseline']);
      return photo;
    },
    plasma: () => plasmaPhoto(cacheDir),
  };
}
