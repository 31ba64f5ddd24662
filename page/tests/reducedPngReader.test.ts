// @vitest-environment node
// PNGs reduced by area while they are read, against pngjs's decode of the whole file reduced by
// shrinkByArea; and every file that is left to the web view's decoder.
import { execFileSync } from 'node:child_process';
import { deflateSync } from 'node:zlib';
import { PNG } from 'pngjs';
import { describe, expect, it } from 'vitest';
import { ReducedPngReader } from '../src/lib/codecs/png/reducedPngReader';
import { shrinkByArea } from '../src/lib/pixels/areaResample';
import type { RgbaImage } from '../src/lib/pixels/rgbaImage';
import { DISPLAY_P3_D50, iccProfile } from './iccProfiles';
import { CHANNELS, chunk, chunkOffsets, encodePng, ihdr, PNG_SIGNATURE, type PngPicture } from './pngFiles';
import { random } from './pngImages';

// Samples with gradients (which the filters predict) and grain (which they do not); alpha, where
// there is one, is often 0 or 255 and otherwise anything.
function photoSamples(colourType: number, depth: number, seed: number): PngPicture['samples'] {
  const noise = random(seed);
  const max = 2 ** depth - 1;
  const cache = new Map<string, number[]>();
  return (x, y) => {
    const key = `${x},${y}`;
    if (!cache.has(key)) {
      const samples = Array.from({ length: CHANNELS[colourType] }, (_, c) => {
        const alpha = (colourType === 4 && c === 1) || (colourType === 6 && c === 3);
        if (alpha) {
          const kind = noise();
          return kind < 0.3 ? 0 : kind < 0.6 ? max : Math.floor(noise() * (max + 1));
        }
        const smooth = ((x * (3 + c) + y * (5 - c)) / 200) % 1;
        return Math.min(max, Math.floor((smooth * 0.8 + noise() * 0.2) * (max + 1)));
      });
      cache.set(key, samples);
    }
    return cache.get(key)!;
  };
}

const u16 = (...values: number[]) => Uint8Array.from(values.flatMap((v) => [v >> 8, v & 255]));
const u32 = (...values: number[]) => Uint8Array.from(values.flatMap((v) => [v >>> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255]));

interface Case {
  colourType: number;
  depth: number;
  chunks?: Array<[string, Uint8Array]>;
  // Replaces the samples, for a transparent colour that has to occur.
  samples?: PngPicture['samples'];
}

function paletteChunks(depth: number, transparent: number): Array<[string, Uint8Array]> {
  const noise = random(depth);
  const entries = 2 ** depth;
  const plte: Array<[string, Uint8Array]> = [['PLTE', Uint8Array.from({ length: entries * 3 }, () => Math.floor(noise() * 256))]];
  return transparent ? [...plte, ['tRNS', Uint8Array.from({ length: transparent }, (_, i) => (i % 3) * 127)]] : plte;
}

// Every third pixel takes the transparent colour.
const withKey = (samples: PngPicture['samples'], key: number[]): PngPicture['samples'] => (x, y) => ((x + y) % 3 === 0 ? key : samples(x, y));

const CASES: Array<[string, Case]> = [
  ...[1, 2, 4, 8, 16].map((depth): [string, Case] => [`grey, ${depth}-bit`, { colourType: 0, depth }]),
  ['grey, 2-bit, a transparent grey', { colourType: 0, depth: 2, chunks: [['tRNS', u16(1)]], samples: withKey(photoSamples(0, 2, 1), [1]) }],
  ['grey, 16-bit, a transparent grey', { colourType: 0, depth: 16, chunks: [['tRNS', u16(40000)]], samples: withKey(photoSamples(0, 16, 1), [40000]) }],
  ['RGB, 8-bit', { colourType: 2, depth: 8 }],
  ['RGB, 16-bit', { colourType: 2, depth: 16 }],
  ['RGB, 8-bit, a transparent colour', { colourType: 2, depth: 8, chunks: [['tRNS', u16(10, 200, 30)]], samples: withKey(photoSamples(2, 8, 1), [10, 200, 30]) }],
  ['RGB, 16-bit, a transparent colour', { colourType: 2, depth: 16, chunks: [['tRNS', u16(1000, 2000, 3000)]], samples: withKey(photoSamples(2, 16, 1), [1000, 2000, 3000]) }],
  ...[1, 2, 4, 8].map((depth): [string, Case] => [`palette, ${depth}-bit`, { colourType: 3, depth, chunks: paletteChunks(depth, 0) }]),
  ['palette, 4-bit, alphas for part of it', { colourType: 3, depth: 4, chunks: paletteChunks(4, 9) }],
  ['palette, 8-bit, alphas for all of it', { colourType: 3, depth: 8, chunks: paletteChunks(8, 256) }],
  ['grey and alpha, 8-bit', { colourType: 4, depth: 8 }],
  ['grey and alpha, 16-bit', { colourType: 4, depth: 16 }],
  ['RGBA, 8-bit', { colourType: 6, depth: 8 }],
  ['RGBA, 16-bit', { colourType: 6, depth: 16 }],
];

// Sizes reduced by fractional and by whole steps, and a row kept at its size.
const SIZES = [
  { width: 61, height: 37, to: { width: 13, height: 8 } },
  { width: 40, height: 30, to: { width: 10, height: 6 } },
  { width: 23, height: 5, to: { width: 23, height: 2 } },
];

function pictureOf({ colourType, depth, chunks, samples }: Case, width: number, height: number): PngPicture {
  return { width, height, colourType, depth, chunks, samples: samples ?? photoSamples(colourType, depth, 7), filter: (y) => y % 5 };
}

async function readReduced(png: Uint8Array<ArrayBuffer>, size: { width: number; height: number } | null, piece = png.length): Promise<{ image: RgbaImage | null; reader: ReducedPngReader }> {
  const reader = new ReducedPngReader(() => size);
  for (let at = 0; at < png.length; at += piece) await reader.add(png.subarray(at, at + piece));
  return { image: await reader.finish(), reader };
}

// pngjs's decode in 8-bit RGBA; 16-bit samples by their high byte, as the web view shows them.
function pngjsDecode(png: Uint8Array): RgbaImage {
  const decoded = PNG.sync.read(Buffer.from(png), { skipRescale: true });
  const wide = decoded.depth === 16;
  const rgba = Uint8ClampedArray.from(decoded.data as ArrayLike<number>, (v) => (wide ? v >> 8 : v));
  if (!wide && decoded.depth < 8 && Number(decoded.colorType) !== 3) {
    const max = 2 ** decoded.depth - 1;
    rgba.forEach((v, i) => (rgba[i] = (v * 255) / max));
  }
  return { width: decoded.width, height: decoded.height, rgba };
}

// What a canvas shows of an image drawn on black: colour times alpha.
function onBlack(image: RgbaImage): RgbaImage {
  const rgba = image.rgba.map((v, i) => (i % 4 === 3 ? 255 : (v * image.rgba[i - (i % 4) + 3]) / 255));
  return { ...image, rgba };
}

function largestDifference(a: RgbaImage, b: RgbaImage, channels: number[]): number {
  expect([a.width, a.height]).toEqual([b.width, b.height]);
  let largest = 0;
  for (let i = 0; i < a.rgba.length; i++) if (channels.includes(i % 4)) largest = Math.max(largest, Math.abs(a.rgba[i] - b.rgba[i]));
  return largest;
}

describe('ReducedPngReader', () => {
  // The reader sums in exact integers and rounds half up; shrinkByArea sums in floating point,
  // so where the exact mean is a half the two may round apart: 1 level. Transparent images are
  // compared as drawn on black: the reference rounds the colour on black before reducing,
  // the reader rounds the reduced colour and alpha apart, each off by at most half a level,
  // which makes at most 2 levels on black.
  describe.each(SIZES)('$width x $height to $to.width x $to.height', ({ width, height, to }) => {
    it.each(CASES)('%s, every filter: the pixels of the whole decode reduced', async (_name, testCase) => {
      const png = encodePng(pictureOf(testCase, width, height));
      const { image } = await readReduced(png, to);
      expect(image).not.toBeNull();
      const reference = shrinkByArea(pngjsDecode(png), to.width, to.height);
      const opaque = reference.rgba.every((v, i) => i % 4 !== 3 || v === 255);
      if (opaque) {
        expect(largestDifference(image!, reference, [0, 1, 2, 3])).toBeLessThanOrEqual(1);
      } else {
        expect(largestDifference(image!, reference, [3])).toBeLessThanOrEqual(1);
        expect(largestDifference(onBlack(image!), shrinkByArea(onBlack(pngjsDecode(png)), to.width, to.height), [0, 1, 2])).toBeLessThanOrEqual(2);
      }
    });
  });

  // ImageMagick writes sRGB's gAMA and cHRM beside the image, and filters rows adaptively.
  const holes = ['-alpha', 'set', '-channel', 'A', '-fx', '(i+j)%3==0 ? 0 : 1', '+channel'];
  it.each([
    ['ImageMagick, RGB', ['-depth', '8', 'png24:-']],
    ['ImageMagick, 16-bit RGB', ['-depth', '16', 'png48:-']],
    ['ImageMagick, RGBA', [...holes, 'png32:-']],
    ['ImageMagick, palette with transparent entries', [...holes, '-colors', '200', 'png8:-']],
  ])('%s: the pixels of the whole decode reduced', async (_name, options) => {
    const png = new Uint8Array(execFileSync('convert', ['-size', '131x97', 'plasma:red-blue', '-seed', '3', '+noise', 'Gaussian', ...options]));
    const { image } = await readReduced(png, { width: 30, height: 22 });
    const reference = shrinkByArea(pngjsDecode(png), 30, 22);
    expect(image).not.toBeNull();
    expect(largestDifference(onBlack(image!), shrinkByArea(onBlack(pngjsDecode(png)), 30, 22), [0, 1, 2])).toBeLessThanOrEqual(2);
    expect(largestDifference(image!, reference, [3])).toBeLessThanOrEqual(1);
  });

  it('gives the same pixels whatever pieces the file comes in, image data in one IDAT or many', async () => {
    const picture = pictureOf(CASES[0][1], 61, 37);
    const size = { width: 13, height: 8 };
    const whole = (await readReduced(encodePng(picture), size)).image;
    for (const [idatSize, piece] of [[1 << 20, 1], [7, 5], [1000, 999], [100, 4096]]) {
      expect((await readReduced(encodePng(picture, idatSize), size, piece)).image).toEqual(whole);
    }
  });

  it('leaves transparent pixels out of the colour', async () => {
    // Opaque black beside transparent white: the reduction is black at half alpha, not grey.
    const png = encodePng({ width: 2, height: 1, colourType: 6, depth: 8, samples: (x) => (x ? [255, 255, 255, 0] : [0, 0, 0, 255]), filter: () => 0 });
    expect((await readReduced(png, { width: 1, height: 1 })).image!.rgba).toEqual(Uint8ClampedArray.of(0, 0, 0, 128));
  });

  const rgb = pictureOf(CASES.find(([name]) => name === 'RGB, 8-bit')![1], 61, 37);
  const withChunks = (chunks: Array<[string, Uint8Array]>) => encodePng({ ...rgb, chunks });
  const p3Chromaticities = u32(31270, 32900, 68000, 32000, 26500, 69000, 15000, 6000);
  const srgbChromaticities = u32(31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
  const profileChunk = (profile: Uint8Array) => Uint8Array.from([...Buffer.from('ICC profile\0\0'), ...deflateSync(profile)]);

  it.each([
    ['an sRGB profile', [['iCCP', profileChunk(iccProfile())]]],
    ["sRGB's gamma and primaries", [['gAMA', u32(45455)], ['cHRM', srgbChromaticities]]],
    ['the sRGB chunk', [['sRGB', Uint8Array.of(0)]]],
    ["sRGB's code points", [['cICP', Uint8Array.of(1, 13, 0, 1)]]],
    ['text and physical size', [['tEXt', Uint8Array.from(Buffer.from('Comment\0made by a test'))], ['pHYs', Uint8Array.of(0, 0, 11, 19, 0, 0, 11, 19, 1)]]],
  ] as Array<[string, Array<[string, Uint8Array]>]>)('reads a file with %s', async (_name, chunks) => {
    expect((await readReduced(withChunks(chunks), { width: 13, height: 8 })).image).toEqual((await readReduced(withChunks([]), { width: 13, height: 8 })).image);
  });

  // Declined: turned down before any image data, so that the caller still has the whole file.
  const interlaced = () => new Uint8Array(execFileSync('convert', ['-size', '61x37', 'gradient:red-blue', '-interlace', 'PNG', 'png24:-']));
  it.each([
    ['a size turned down', () => encodePng(rgb), null],
    ['an interlaced image', interlaced, { width: 13, height: 8 }],
    ['a Display P3 profile', () => withChunks([['iCCP', profileChunk(iccProfile({ colorants: DISPLAY_P3_D50 }))]]), { width: 13, height: 8 }],
    ['a gamma of 1.0', () => withChunks([['gAMA', u32(100000)]]), { width: 13, height: 8 }],
    ['Display P3 primaries', () => withChunks([['cHRM', p3Chromaticities]]), { width: 13, height: 8 }],
    ['the code points of an HDR image (BT.2020, PQ)', () => withChunks([['cICP', Uint8Array.of(9, 16, 0, 1)]]), { width: 13, height: 8 }],
    ['an animation', () => withChunks([['acTL', u32(2, 0)]]), { width: 13, height: 8 }],
    ['an orientation', () => withChunks([['eXIf', Uint8Array.from(Buffer.from('MM\0*\0\0\0\x08\0\0'))]]), { width: 13, height: 8 }],
    ['a critical chunk it does not know', () => withChunks([['ABCD', Uint8Array.of(1)]]), { width: 13, height: 8 }],
    ['a palette image without a palette', () => encodePng(pictureOf({ colourType: 3, depth: 8 }, 61, 37)), { width: 13, height: 8 }],
    ['a JPEG', () => new Uint8Array(execFileSync('convert', ['-size', '61x37', 'xc:red', 'jpg:-'])), { width: 13, height: 8 }],
  ])('declines %s', async (_name, file, size) => {
    const { image, reader } = await readReduced(file(), size);
    expect(image).toBeNull();
    expect(reader.declined).toBe(true);
  });

  // Failed: broken image data, found while it is read.
  function corrupted(change: (png: Uint8Array<ArrayBuffer>, idat: number) => Uint8Array<ArrayBuffer>): Uint8Array<ArrayBuffer> {
    const png = encodePng(rgb, 1 << 20);
    return change(png.slice(), chunkOffsets(png).get('IDAT')!);
  }
  const brokenFilter = () => {
    const rows = Uint8Array.from(Array.from({ length: 5 }, (_, y) => [y === 3 ? 5 : 0, 1, 2, 3, 4, 5, 6]).flat());
    return Uint8Array.from([...PNG_SIGNATURE, ...chunk('IHDR', ihdr(2, 5, 8, 2)), ...chunk('IDAT', deflateSync(rows)), ...chunk('IEND', new Uint8Array(0))]);
  };
  const shortOfRows = () => {
    const rows = new Uint8Array(4 * 7);
    return Uint8Array.from([...PNG_SIGNATURE, ...chunk('IHDR', ihdr(2, 5, 8, 2)), ...chunk('IDAT', deflateSync(rows)), ...chunk('IEND', new Uint8Array(0))]);
  };
  it.each([
    ['image data cut short', () => corrupted((png, idat) => png.subarray(0, idat + 500))],
    ['a changed byte in the image data', () => corrupted((png, idat) => ((png[idat + 300] ^= 0x40), png))],
    ['a zlib stream that ends before the last row', shortOfRows],
    ['an unknown filter type', brokenFilter],
  ])('fails on %s', async (_name, file) => {
    const png = file();
    const size = { width: 1, height: 1 };
    const { image, reader } = await readReduced(png, size);
    expect(image).toBeNull();
    expect(reader.declined).toBe(false);
  });

  it('declines a header whose CRC is wrong', async () => {
    const png = encodePng(rgb);
    png[8 + 8 + 13] ^= 1;
    const { image, reader } = await readReduced(png, { width: 13, height: 8 });
    expect([image, reader.declined]).toEqual([null, true]);
  });
});
