// The benchmark's photos: ImageMagick plasma with noise as 24-megapixel JPEGs at quality 90,
// one landscape and one upright, generated once and kept in a cache folder.
import { existsSync, mkdirSync, renameSync } from 'node:fs';
import { join } from 'node:path';
import { timed } from './timing.js';

export interface Photo {
  label: string;
  path: string;
  width: number;
  height: number;
}

const SHAPES = [
  { label: 'landscape', width: 6000, height: 4000, seed: 7 },
  { label: 'upright', width: 4000, height: 6000, seed: 11 },
];

export async function benchPhotos(cacheDir: string): Promise<Photo[]> {
  mkdirSync(cacheDir, { recursive: true });
  const photos: Photo[] = [];
  for (const { label, width, height, seed } of SHAPES) {
    const path = join(cacheDir, `${label}-${width}x${height}-q90.jpg`);
    if (!existsSync(path)) {
      console.log(`generating ${path} ...`);
      const partial = `${path}.partial.jpg`;
      await timed('convert', [
        '-size', `${width}x${height}`, '-seed', String(seed), 'plasma:fractal',
        '-attenuate', '0.1', '+noise', 'Gaussian', '-quality', '90', partial,
      ]);
      renameSync(partial, path);
    }
    photos.push({ label, path, width, height });
  }
  return photos;
}
