// @vitest-environment node
// JPEG rows against libjpeg-turbo's djpeg with its default settings (what the web view shows):
// the same bytes for every layout, size and coding the decoder takes, turned upright by the
// EXIF orientation as the app turns pixels; JpegDataError for broken data; null for files it
// leaves to the web view.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { JpegDataError, openJpegRows } from '../src/lib/codecs/jpeg/jpegRows';
import { storedPixelShownAt, swapsSides } from '../src/lib/pixels/pixelOrientation';
import { DISPLAY_P3_D50, iccProfile, withProfile } from './iccProfiles';
import { cjpeg, djpegDefault, testPicture, withGrain, type RgbPicture } from './jpegFiles';

function decode(jpeg: Uint8Array): Uint8Array {
  const rows = openJpegRows(jpeg);
  if (!rows) throw new Error('the decoder did not take the file');
  const rgba = new Uint8Array(rows.width * rows.height * 4);
  rows.readRows(rows.height, rgba, 0, rows.width * 4);
  rows.close();
  return rgba;
}

// Samples that differ from the reference, the largest difference, and alpha that is not 255.
function differences(rgba: Uint8Array, reference: RgbPicture, at = 0, stride = reference.width * 4) {
  let differing = 0;
  let max = 0;
  let translucent = 0;
  for (let y = 0; y < reference.height; y++) {
    for (let x = 0; x < reference.width; x++) {
      const pixel = at + y * stride + x * 4;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(rgba[pixel + c] - reference.rgb[(y * reference.width + x) * 3 + c]);
        if (d) differing++;
        max = Math.max(max, d);
      }
      if (rgba[pixel + 3] !== 255) translucent++;
    }
  }
  return { differing, max, translucent };
}

const SAME = { differing: 0, max: 0, translucent: 0 };

function expectAsDjpeg(jpeg: Uint8Array): void {
  const reference = djpegDefault(jpeg);
  const rows = openJpegRows(jpeg);
  expect([rows?.width, rows?.height]).toEqual([reference.width, reference.height]);
  rows?.close();
  expect(differences(decode(jpeg), reference)).toEqual(SAME);
}

const LAYOUTS: Array<[string, string[]]> = [
  ['4:4:4', ['-sample', '1x1']],
  ['4:2:2', ['-sample', '2x1']],
  ['4:2:0', ['-sample', '2x2']],
  ['4:4:0', ['-sample', '1x2']],
  ['grey', ['-grayscale']],
];
// Sizes that leave partial blocks and MCUs, chroma rows of one and two samples (which libjpeg
// widens without blending), a single MCU row, and even heights, whose last row blends the last
// chroma row with itself (not with the padding below it).
const SIZES = [
  [1, 1],
  [2, 2],
  [4, 3],
  [17, 9],
  [33, 47],
  [250, 3],
  [40, 30],
  [48, 32],
  [403, 301],
];

const detailed = testPicture(403, 301);
const grainy = withGrain(testPicture(203, 157), 40);

describe('openJpegRows', () => {
  it.each(LAYOUTS.flatMap(([layout, options]) => SIZES.map(([width, height]) => [`${layout} ${width} x ${height}`, width, height, options] as const)))(
    '%s: the bytes djpeg gives',
    (_case, width, height, options) => {
      expectAsDjpeg(cjpeg(withGrain(testPicture(width, height), 20), ['-quality', '92', ...options]));
    },
  );

  it.each([
    ['restart markers every MCU row, 4:2:0', detailed, ['-sample', '2x2', '-restart', '1']],
    ['restart markers every 3 MCUs, 4:2:2', detailed, ['-sample', '2x1', '-restart', '3B']],
    ['restart markers every block, grey', detailed, ['-grayscale', '-restart', '1B']],
    ['quality 50', detailed, ['-sample', '2x2', '-quality', '50']],
    ['quality 100', detailed, ['-sample', '2x1', '-quality', '100']],
    ['16-bit quantizers (extended sequential)', detailed, ['-sample', '2x2', '-quality', '4']],
    ['optimized Huffman tables', detailed, ['-sample', '2x1', '-optimize']],
    ['grain at quality 92, 4:2:2', grainy, ['-sample', '2x1', '-quality', '92']],
    ['grain at quality 100, 4:4:4', grainy, ['-sample', '1x1', '-quality', '100']],
    ['grain at quality 100, 4:2:0', grainy, ['-sample', '2x2', '-quality', '100']],
    ['grain at quality 100, 4:4:0', grainy, ['-sample', '1x2', '-quality', '100']],
    ['grain at quality 100, grey', grainy, ['-grayscale', '-quality', '100']],
  ])('%s: the bytes djpeg gives', (_case, picture, options) => {
    expectAsDjpeg(cjpeg(picture, ['-quality', '92', ...options]));
  });

  it('takes an sRGB profile', () => {
    expectAsDjpeg(withProfile(cjpeg(detailed, ['-sample', '2x1']), iccProfile()));
  });

  // Reads every row of `jpeg` in uneven pieces (as far as the rows go, then the rest at once)
  // into a target wider than the rows and with bytes before them; checks the rows against
  // `reference` and that the bytes around them stay as they were.
  function expectReadInPieces(jpeg: Uint8Array, reference: RgbPicture, pieces: number[]): void {
    const rows = openJpegRows(jpeg)!;
    expect([rows.width, rows.height]).toEqual([reference.width, reference.height]);
    const stride = (reference.width + 5) * 4;
    const at = 3 * stride + 8;
    const target = new Uint8ClampedArray(at + reference.height * stride).fill(0xab);
    let row = 0;
    for (const piece of [...pieces, reference.height]) {
      const count = Math.min(piece, reference.height - row);
      rows.readRows(count, target, at + row * stride, stride);
      row += count;
    }
    expect(() => rows.readRows(1, target, at, stride)).toThrow(RangeError);
    rows.close();
    const bytes = new Uint8Array(target.buffer);
    expect(differences(bytes, reference, at, stride)).toEqual(SAME);
    const outside = bytes.filter((_, i) => i < at || (i - at) % stride >= reference.width * 4);
    expect(outside.every((byte) => byte === 0xab)).toBe(true);
  }

  it('reads rows in pieces into a wider target, leaving the bytes around them alone', () => {
    const jpeg = cjpeg(testPicture(33, 47), ['-sample', '2x2', '-restart', '2B']);
    expectReadInPieces(jpeg, djpegDefault(jpeg), [1, 2, 5, 16, 3, 0, 17]);
  });

  // Pictures whose upright rows and columns leave partial 4 x 4 blocks; the largest turned a
  // quarter has upright rows in three bands and columns in more than one tile; one a pixel wide.
  const ORIENTED = [
    ['4:4:4 1 x 7', 1, 7, ['-sample', '1x1']],
    ['4:2:0 17 x 9', 17, 9, ['-sample', '2x2']],
    ['4:2:2 17 x 9', 17, 9, ['-sample', '2x1']],
    ['grey 17 x 9', 17, 9, ['-grayscale']],
    ['4:2:2 150 x 71', 150, 71, ['-sample', '2x1']],
  ] as const;
  it.each([1, 2, 3, 4, 5, 6, 7, 8].flatMap((orientation) => ORIENTED.map(([name, width, height, options]) => [orientation, name, width, height, options] as const)))(
    'orientation %i, %s: djpeg\'s bytes turned upright as the app turns pixels',
    (orientation, _name, width, height, options) => {
      const stored = cjpeg(withGrain(testPicture(width, height), 20), ['-quality', '92', ...options]);
      expectReadInPieces(withOrientation(stored, orientation), uprightPicture(djpegDefault(stored), orientation), [1, 2, 0, 5]);
    },
  );

  // The scan of `jpeg` (from its start to its last two bytes, the end marker) changed by `change`.
  function withScan(jpeg: Uint8Array, change: (scan: Uint8Array) => Uint8Array): Uint8Array {
    const start = scanStart(jpeg);
    return Uint8Array.from([...jpeg.subarray(0, start), ...change(jpeg.slice(start, jpeg.length - 2)), 0xff, 0xd9]);
  }

  it('reads fill bytes as libjpeg does: before a stuffed byte and before restart markers', () => {
    const jpeg = withScan(cjpeg(withGrain(detailed, 30), ['-sample', '2x2', '-restart', '1']), (scan) =>
      Uint8Array.from([...scan].flatMap((byte, i) => (byte === 0xff && (scan[i + 1] === 0 || (scan[i + 1] & 0xf8) === 0xd0) ? [0xff, 0xff, 0xff] : [byte]))),
    );
    expectAsDjpeg(jpeg);
  });

  const BROKEN_SCANS = [
    ['a scan cut in half', (scan: Uint8Array) => scan.subarray(0, scan.length >> 1)],
    ['a marker in the middle of the scan', (scan: Uint8Array) => scan.fill(0xd9, scan.length >> 1, (scan.length >> 1) + 1).fill(0xff, (scan.length >> 1) - 1, scan.length >> 1)],
    ['one bits where no code has them', (scan: Uint8Array) => Uint8Array.from([...scan.subarray(0, 200), ...Array(64).fill([0xff, 0]).flat(), ...scan.subarray(200)])],
    ['a restart marker out of turn', (scan: Uint8Array) => scan.map((byte, i) => (scan[i - 1] === 0xff && byte === 0xd3 ? 0xd5 : byte))],
    ['a restart marker missing', (scan: Uint8Array) => scan.map((byte, i) => (scan[i - 1] === 0xff && byte === 0xd3 ? 0 : byte))],
  ] as const;
  it.each(BROKEN_SCANS)('throws JpegDataError for %s', (_case, change) => {
    const jpeg = withScan(cjpeg(detailed, ['-sample', '2x2', '-restart', '1']), change);
    const rows = openJpegRows(jpeg)!;
    const target = new Uint8Array(rows.width * rows.height * 4);
    expect(() => rows.readRows(rows.height, target, 0, rows.width * 4)).toThrow(JpegDataError);
    rows.close();
  });

  it.each(BROKEN_SCANS)('throws JpegDataError on the first row of a picture turned by orientation 6, for %s', (_case, change) => {
    const jpeg = withOrientation(withScan(cjpeg(detailed, ['-sample', '2x2', '-restart', '1']), change), 6);
    const rows = openJpegRows(jpeg)!;
    const target = new Uint8Array(rows.width * 4);
    expect(() => rows.readRows(1, target, 0, rows.width * 4)).toThrow(JpegDataError);
    expect(() => rows.readRows(1, target, 0, rows.width * 4)).toThrow(JpegDataError);
    rows.close();
  });

  it.each([
    ['progressive', () => cjpeg(detailed, ['-progressive'])],
    ['arithmetic coding', () => cjpeg(detailed, ['-arithmetic'])],
    ['12-bit samples', () => withPrecision(cjpeg(detailed, ['-sample', '1x1']), 12)],
    ['CMYK', () => cmyk(detailed)],
    ['RGB', () => cjpeg(detailed, ['-rgb'])],
    ['4:1:1', () => cjpeg(detailed, ['-sample', '4x1'])],
    ['chroma with more blocks than luma', () => cjpeg(detailed, ['-sample', '1x1,2x1,1x1'])],
    ['a Display P3 profile', () => withProfile(cjpeg(detailed, []), iccProfile({ colorants: DISPLAY_P3_D50 }))],
    ['a picture stored turned, too large to hold whole (65535 x 65535)', () => withOrientation(withSize(cjpeg(testPicture(16, 16), []), 65535, 65535), 6)],
    ['a DC table whose codes fill the code space (libjpeg refuses it)', () => withDcTable(cjpeg(detailed, []), (counts) => counts.set([2, 0, 4]))],
    ['a DC table with a symbol above 15 (libjpeg refuses it)', () => withDcTable(cjpeg(detailed, []), (_, symbols) => symbols.set([16]))],
    ['a PNG', () => Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0])],
  ])('leaves %s to the web view', (_case, file) => {
    expect(openJpegRows(file())).toBeNull();
  });

  it('takes EXIF orientation 1', () => {
    expectAsDjpeg(withOrientation(cjpeg(testPicture(33, 47), ['-sample', '2x2']), 1));
  });

  const photo = '/tmp/vaskel-bench-export/dune-6000x4000-grain4.q92-422.jpg';
  it.skipIf(!existsSync(photo))('gives the bytes djpeg gives for the 24 MP bench photo', () => {
    const jpeg = new Uint8Array(readFileSync(photo));
    const reference = djpegDefault(jpeg);
    const rows = openJpegRows(jpeg)!;
    expect([rows.width, rows.height]).toEqual([reference.width, reference.height]);
    const stripe = 256;
    const rgba = new Uint8Array(rows.width * stripe * 4);
    let differing = 0;
    for (let y = 0; y < rows.height; y += stripe) {
      const count = Math.min(stripe, rows.height - y);
      rows.readRows(count, rgba, 0, rows.width * 4);
      const part = { width: rows.width, height: count, rgb: reference.rgb.subarray(y * rows.width * 3, (y + count) * rows.width * 3) };
      differing += differences(rgba, part).differing;
    }
    rows.close();
    expect(differing).toBe(0);
  });
  if (!existsSync(photo)) console.log(`${photo} is missing (bench/export/run.sh makes it): the check on a real photo is skipped`);
});

// The picture as the orientation shows it upright.
function uprightPicture(stored: RgbPicture, orientation: number): RgbPicture {
  const [width, height] = swapsSides(orientation) ? [stored.height, stored.width] : [stored.width, stored.height];
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [sx, sy] = storedPixelShownAt(orientation, x, y, stored.width, stored.height);
      rgb.set(stored.rgb.subarray((sy * stored.width + sx) * 3, (sy * stored.width + sx) * 3 + 3), (y * width + x) * 3);
    }
  }
  return { width, height, rgb };
}

function scanStart(jpeg: Uint8Array): number {
  for (let at = 2; ; ) {
    const marker = jpeg[at + 1];
    const end = at + 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    if (marker === 0xda) return end;
    at = end;
  }
}

// `jpeg` with its frame header's sample precision changed.
function withPrecision(jpeg: Uint8Array, precision: number): Uint8Array {
  const copy = jpeg.slice();
  const frame = copy.findIndex((byte, i) => byte === 0xff && copy[i + 1] === 0xc0);
  copy[frame + 4] = precision;
  return copy;
}

// `jpeg` with its frame header's size changed.
function withSize(jpeg: Uint8Array, width: number, height: number): Uint8Array {
  const copy = jpeg.slice();
  const frame = copy.findIndex((byte, i) => byte === 0xff && copy[i + 1] === 0xc0);
  copy.set([height >> 8, height & 255, width >> 8, width & 255], frame + 5);
  return copy;
}

// `jpeg` with its first DC Huffman table's code counts and symbols changed in place.
function withDcTable(jpeg: Uint8Array, change: (counts: Uint8Array, symbols: Uint8Array) => void): Uint8Array {
  const copy = jpeg.slice();
  const table = copy.findIndex((byte, i) => byte === 0xff && copy[i + 1] === 0xc4 && copy[i + 4] >> 4 === 0) + 5;
  const counts = copy.subarray(table, table + 16);
  change(counts, copy.subarray(table + 16, table + 16 + counts.reduce((sum, count) => sum + count, 0)));
  return copy;
}

// `jpeg` with an EXIF block whose orientation tag is `orientation`, right after its start.
function withOrientation(jpeg: Uint8Array, orientation: number): Uint8Array {
  const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0];
  const data = [...'Exif\0\0'].map((c) => c.charCodeAt(0)).concat(tiff);
  return Uint8Array.from([0xff, 0xd8, 0xff, 0xe1, (data.length + 2) >> 8, (data.length + 2) & 255, ...data, ...jpeg.subarray(2)]);
}

// The picture as a CMYK JPEG, made by ImageMagick.
function cmyk({ width, height, rgb }: RgbPicture): Uint8Array {
  const work = mkdtempSync(join(tmpdir(), 'vaskel-jpeg-'));
  try {
    writeFileSync(join(work, 'in.ppm'), Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), Buffer.from(rgb)]));
    execFileSync('convert', [join(work, 'in.ppm'), '-colorspace', 'CMYK', join(work, 'out.jpg')]);
    return new Uint8Array(readFileSync(join(work, 'out.jpg')));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
