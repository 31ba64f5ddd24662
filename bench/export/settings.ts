// What a run measures, from the environment (see run.sh).
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SET_SIZE } from './photos.js';

export const CASES = ['solid24', 'blur24', 'preview', 'thumbs', 'solid96', 'blur96', 'plasma'] as const;
export type Case = (typeof CASES)[number];

// all: sharp at compression 1 and at its defaults, the vips command line and ImageMagick;
// sharp: only sharp at compression 1, the reference of the time targets; none: no reference
// (the targets relative to one are then not judged).
export type References = 'all' | 'sharp' | 'none';

export interface Settings {
  cases: Set<Case>;
  photoCount: number;
  references: References;
  cacheDir: string;
}

function parseCases(text: string | undefined): Set<Case> {
  if (!text) return new Set(CASES);
  const names = text.split(',').map((name) => name.trim()).filter(Boolean);
  const unknown = names.filter((name) => !(CASES as readonly string[]).includes(name));
  if (unknown.length > 0) throw new Error(`BENCH_CASES: unknown ${unknown.join(', ')} (known: ${CASES.join(', ')})`);
  return new Set(names as Case[]);
}

function parseReferences(text: string | undefined): References {
  const value = { '': 'all', '1': 'all', all: 'all', sharp: 'sharp', '0': 'none', none: 'none' }[text ?? ''];
  if (!value) throw new Error(`BENCH_REFERENCES: ${text} is none of all, sharp, none (or 1, 0)`);
  return value as References;
}

function parsePhotoCount(text: string | undefined): number {
  const count = Number(text ?? SET_SIZE);
  if (!Number.isInteger(count) || count < 1) throw new Error(`BENCH_PHOTOS: ${text} is not a positive whole number`);
  return count;
}

export function readSettings(env: NodeJS.ProcessEnv): Settings {
  return {
    cases: parseCases(env.BENCH_CASES),
    photoCount: parsePhotoCount(env.BENCH_PHOTOS),
    references: parseReferences(env.BENCH_REFERENCES),
    cacheDir: env.BENCH_CACHE ?? join(tmpdir(), 'vaskel-bench-export'),
  };
}
