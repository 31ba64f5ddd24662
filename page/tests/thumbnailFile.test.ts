// @vitest-environment node
// A photo's file read for its thumbnail, in pieces: a PNG that the PNG reader takes is reduced
// and its bytes let go; anything it declines, however late before the image data, reaches the
// JPEG reader whole.
import { execFileSync } from 'node:child_process';
import { deflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { ThumbnailFile } from '../src/lib/thumbnails/thumbnailFile';
import { DISPLAY_P3_D50, iccProfile } from './iccProfiles';
import { chunkOffsets, encodePng } from './pngFiles';

const SIZE = { width: 13, height: 8 };

const rgb = (chunks: Array<[string, Uint8Array]> = []) =>
  encodePng({ width: 61, height: 37, colourType: 2, depth: 8, samples: (x, y) => [x * 4, y * 6, (x + y) & 255], filter: (y) => y % 5, chunks });
const p3Profile = Uint8Array.from([...Buffer.from('P3\0\0'), ...deflateSync(iccProfile({ colorants: DISPLAY_P3_D50 }))]);

async function readInPieces(file: Uint8Array<ArrayBuffer>, piece: number, size: typeof SIZE | null = SIZE): Promise<ThumbnailFile> {
  const reader = new ThumbnailFile(() => size, () => true, file.length);
  for (let at = 0; at < file.length; at += piece) await reader.add(file.slice(at, at + piece));
  return reader;
}

describe('ThumbnailFile', () => {
  it.each([
    ['a JPEG', () => new Uint8Array(execFileSync('convert', ['-size', '61x37', 'gradient:red-blue', 'jpg:-'])), SIZE],
    ['a PNG declined at its profile', () => rgb([['iCCP', p3Profile]]), SIZE],
    ['a PNG whose size is turned down', () => rgb(), null],
    ['a PNG that ends before its image data', () => rgb().slice(0, chunkOffsets(rgb()).get('IDAT')), SIZE],
  ])('hands %s whole to the JPEG reader', async (_name, file, size) => {
    const bytes = file();
    for (const piece of [5, 100, bytes.length]) {
      const reader = await readInPieces(bytes, piece, size);
      expect(await reader.reducedPng()).toBeNull();
      expect(reader.jpeg?.bytes()).toEqual(bytes);
    }
  });

  it('reduces a PNG that the PNG reader takes, and keeps none of it for the JPEG reader', async () => {
    const reader = await readInPieces(rgb(), 100);
    expect(await reader.reducedPng()).toMatchObject(SIZE);
    expect(reader.jpeg).toBeNull();
  });

  it('has nothing for the JPEG reader once a PNG breaks after its image data began', async () => {
    const png = rgb();
    const reader = await readInPieces(png.slice(0, chunkOffsets(png).get('IDAT')! + 300), 100);
    expect([await reader.reducedPng(), reader.jpeg]).toEqual([null, null]);
  });
});
