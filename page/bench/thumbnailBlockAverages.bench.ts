// @vitest-environment node
// The part of a gallery thumbnail that runs in script, in Node: a JPEG read in 64 KiB pieces
// (as the image worker's fetch hands them over) with its block averages decoded along, turned
// into RGB at an eighth and shrunk by area to the thumbnail's drawing size. Drawing and coding
// the thumbnail happen in the web view and are not measured here.
//
//   cd page && npx vitest bench --run bench/thumbnailBlockAverages.bench.ts
//
// Takes the 24 MP photos that bench/export/run.sh makes (baseline and progressive JPEGs) from
// BENCH_CACHE (default $TMPDIR/vaskel-bench-export).
import { readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bench, describe } from 'vitest';
import { JpegEighthReader } from '../src/lib/codecs/jpeg/jpegEighthImage';
import { shrinkByArea } from '../src/lib/pixels/areaResample';
import { thumbnailSize } from '../src/lib/thumbnails/thumbnailSize';

const cache = process.env.BENCH_CACHE ?? join(tmpdir(), 'vaskel-bench-export');
const PIECE = 1 << 16;

const photos = readdirSync(cache)
  .filter((name) => /^[a-z]+-6000x4000-.*\.jpg$/.test(name))
  .sort((a, b) => Number(a.includes('progressive')) - Number(b.includes('progressive')) || a.localeCompare(b));
if (photos.length === 0) throw new Error(`No 24 MP JPEGs in ${cache}: run bench/export/run.sh once to make them`);

function thumbnailPixels(file: Uint8Array): void {
  const reader = new JpegEighthReader(() => true, file.length);
  for (let at = 0; at < file.length; at += PIECE) reader.add(file.subarray(at, at + PIECE));
  const eighth = reader.finish();
  if (!eighth) throw new Error('The block averages did not serve');
  const size = thumbnailSize(eighth.width * 8, eighth.height * 8);
  shrinkByArea(eighth, Math.ceil(size.drawWidth), Math.ceil(size.drawHeight));
}

describe('24 MP JPEG to thumbnail pixels from its block averages', () => {
  for (const name of photos) {
    const file = new Uint8Array(readFileSync(join(cache, name)));
    bench(name, () => thumbnailPixels(file), { warmupIterations: 3, iterations: 20 });
  }
});
