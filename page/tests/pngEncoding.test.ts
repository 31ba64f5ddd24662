// @vitest-environment node
// The PNG encoder against independent decoders: pngjs (over zlib) and ImageMagick (libpng).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PNG } from 'pngjs';
import { afterAll, describe, expect, it } from 'vitest';
import { encodePng, pngFile } from '../src/lib/codecs/png/pngFile';
import { encodeStripe } from '../src/lib/codecs/png/pngStripe';
import { stripeRows } from '../src/lib/framing/framedCanvas';
import { testImages, type TestImage } from './pngImages';

// The image coded in `stripes` independent pieces, as the workers do.
function encodeInStripes({ pixels, width, height }: TestImage, stripes: number): Uint8Array {
  const ranges = stripeRows(height, stripes);
  const parts = ranges.map(({ top, rows }, index) =>
    encodeStripe(
      pixels.subarray(top * width * 4, (top + rows) * width * 4),
      width,
      rows,
      top === 0 ? null : pixels.subarray((top - 1) * width * 4, top * width * 4),
      { first: index === 0, last: index === ranges.length - 1 },
    ),
  );
  return pngFile(width, height, parts);
}

const work = mkdtempSync(join(tmpdir(), 'vaskel-png-'));
afterAll(() => rmSync(work, { recursive: true, force: true }));

describe.each(testImages())('$name ($width x $height)', (image) => {
  it.each([1, 2, 3])('in %i stripe(s) decodes with pngjs to exactly its pixels, 8-bit RGBA', (stripes) => {
    const file = stripes === 1 ? encodePng(image.pixels, image.width, image.height) : encodeInStripes(image, stripes);
    const decoded = PNG.sync.read(Buffer.from(file), { skipRescale: true });
    expect([decoded.width, decoded.height, decoded.depth, decoded.colorType]).toEqual([image.width, image.height, 8, 6]);
    expect(Buffer.compare(decoded.data, Buffer.from(image.pixels))).toBe(0);
  });

  it('in 2 stripes decodes with libpng (ImageMagick) to exactly its pixels', () => {
    const path = join(work, `${image.name.replace(/\W+/g, '-')}.png`);
    writeFileSync(path, encodeInStripes(image, 2));
    const raw = execFileSync('convert', [path, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 26 });
    expect(Buffer.compare(raw, Buffer.from(image.pixels))).toBe(0);
  });
});

describe('PNG file layout', () => {
  it('has the signature, IHDR for 8-bit RGBA, IDAT chunks and IEND, with a valid CRC on each', () => {
    const image = testImages()[3];
    const file = encodeInStripes(image, 3);
    expect([...file.subarray(0, 8)]).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const view = new DataView(file.buffer, file.byteOffset);
    const types: string[] = [];
    for (let at = 8; at < file.length; ) {
      const length = view.getUint32(at);
      types.push(String.fromCharCode(...file.subarray(at + 4, at + 8)));
      at += 12 + length;
    }
    // One IDAT per stripe and one for the stream's checksum; pngjs checked every CRC above.
    expect(types).toEqual(['IHDR', 'IDAT', 'IDAT', 'IDAT', 'IDAT', 'IEND']);
    expect([...file.subarray(16, 29)]).toEqual([0, 0, 0, 64, 0, 0, 0, 48, 8, 6, 0, 0, 0]);
  });
});

describe('stripeRows', () => {
  it.each([
    [4800, 2, [[0, 2400], [2400, 2400]]],
    [5, 2, [[0, 2], [2, 3]]],
    [7, 3, [[0, 2], [2, 2], [4, 3]]],
    [1, 4, [[0, 1]]],
    [0, 2, [[0, 0]]],
  ])('splits %i rows into %i stripes', (height, count, expected) => {
    expect(stripeRows(height, count).map(({ top, rows }) => [top, rows])).toEqual(expected);
  });
});
