// @vitest-environment node
// A JPEG at an eighth of its size from its block averages, against libjpeg-turbo (cjpeg codes
// the files, djpeg decodes them) and the true block means of the decoded picture.
import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { jpegEighthImage, JpegEighthReader } from '../src/lib/codecs/jpeg/jpegEighthImage';
import type { RgbaImage } from '../src/lib/pixels/rgbaImage';
import { DISPLAY_P3_D50, iccProfile, withProfile } from './iccProfiles';
import { blockMeans, cjpeg, djpeg, testPicture, type RgbPicture } from './jpegFiles';

// Mean and largest difference of the RGB samples.
function difference(ours: RgbaImage, reference: RgbPicture): { mean: number; max: number } {
  expect([ours.width, ours.height]).toEqual([reference.width, reference.height]);
  let sum = 0;
  let max = 0;
  for (let i = 0; i < reference.width * reference.height; i++) {
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(ours.rgba[i * 4 + c] - reference.rgb[i * 3 + c]);
      sum += d;
      max = Math.max(max, d);
    }
    expect(ours.rgba[i * 4 + 3]).toBe(255);
  }
  return { mean: sum / (reference.width * reference.height * 3), max };
}

// Odd sizes leave partial blocks and MCUs at the right and bottom edges.
const detailed = testPicture(403, 301);
// Colours that change slowly, so that subsampled chroma still has the picture's block means.
const smooth: RgbPicture = {
  width: 403,
  height: 301,
  rgb: Uint8Array.from({ length: 403 * 301 * 3 }, (_, i) => {
    const x = Math.floor(i / 3) % 403;
    const y = Math.floor(i / 3 / 403);
    return [x / 2, y / 2 + 40, 128 + (x - y) / 5][i % 3];
  }),
};

// Scan scripts (components: first-last coefficient, point transform before, point transform).
// Each component's DC values in a scan of its own, complete at once.
const DC_PER_COMPONENT = '0: 0-0, 0, 0; 1: 0-0, 0, 0; 2: 0-0, 0, 0; 0: 1-63, 0, 0; 1: 1-63, 0, 0; 2: 1-63, 0, 0;';
// DC values at a point transform of 2, refined by two scans with AC scans between them.
const DC_REFINED_TWICE = `0: 0-0, 0, 2; 1: 0-0, 0, 2; 2: 0-0, 0, 2; 0: 1-63, 0, 1; 0 1 2: 0-0, 2, 1;
  1: 1-63, 0, 0; 2: 1-63, 0, 0; 0: 0-0, 1, 0; 1 2: 0-0, 1, 0; 0: 1-63, 1, 0;`;
const GREY_REFINED_TWICE = '0: 0-0, 0, 2; 0: 1-63, 0, 0; 0: 0-0, 2, 1; 0: 0-0, 1, 0;';
const SEQUENTIAL_PER_COMPONENT = '0: 0-63, 0, 0; 1: 0-63, 0, 0; 2: 0-63, 0, 0;';

// The scans of a JPEG file: where each one's marker is, where its data ends, its first
// coefficient and its point transform before.
function scansOf(jpeg: Uint8Array): Array<{ start: number; end: number; spectralStart: number; approximationHigh: number }> {
  const scans = [];
  let at = 2;
  while (jpeg[at + 1] !== 0xd9) {
    const end = at + 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    if (jpeg[at + 1] !== 0xda) {
      at = end;
      continue;
    }
    const parameters = at + 5 + jpeg[at + 4] * 2;
    let next = end;
    while (jpeg[next] !== 0xff || jpeg[next + 1] === 0 || (jpeg[next + 1] >= 0xd0 && jpeg[next + 1] <= 0xd7)) next++;
    scans.push({ start: at, end: next, spectralStart: jpeg[parameters], approximationHigh: jpeg[parameters + 2] >> 4 });
    at = next;
  }
  return scans;
}

describe('jpegEighthImage', () => {
  // Where libjpeg-turbo scales by an eighth from the DC coefficients alone, its result is ours.
  it.each([
    ['4:4:4', ['-sample', '1x1']],
    ['4:2:2', ['-sample', '2x1']],
    ['4:4:0', ['-sample', '1x2']],
    ['grey', ['-grayscale']],
    ['restart markers every 3 MCUs', ['-sample', '1x1', '-restart', '3B']],
    ['restart markers every MCU row', ['-sample', '2x1', '-restart', '1']],
    ['optimized Huffman tables', ['-sample', '1x1', '-optimize']],
    ['16-bit quantization tables (extended sequential)', ['-sample', '1x1', '-quality', '4']],
    ['sequential, a scan per component', ['-sample', '2x1'], SEQUENTIAL_PER_COMPONENT],
    ['progressive 4:4:4 (DC at a point transform of 1, refined after the AC scans)', ['-sample', '1x1', '-progressive']],
    ['progressive 4:2:2', ['-sample', '2x1', '-progressive']],
    ['progressive grey', ['-grayscale', '-progressive']],
    ['progressive, a DC scan per component, restart markers every 3 blocks', ['-sample', '2x1', '-restart', '3B'], DC_PER_COMPONENT],
    ['progressive, DC refined twice, restart markers every MCU row', ['-sample', '1x1', '-restart', '1'], DC_REFINED_TWICE],
    ['progressive grey, DC refined twice, restart markers every 2 blocks', ['-grayscale', '-restart', '2B'], GREY_REFINED_TWICE],
  ])('%s: the same pixels as libjpeg-turbo at 1/8', (_case, options, scans?: string) => {
    const jpeg = cjpeg(detailed, ['-quality', '92', ...options], scans);
    const ours = jpegEighthImage(jpeg);
    expect(ours).not.toBeNull();
    expect(difference(ours!, djpeg(jpeg, '1/8'))).toEqual({ mean: 0, max: 0 });
  });

  // libjpeg-turbo refines 4:2:0 chroma with more than the DC coefficient; the block means of
  // its full decode are the reference instead.
  it.each([
    ['4:2:0', ['-sample', '2x2']],
    ['4:2:0 with restart markers', ['-sample', '2x2', '-restart', '2B']],
    ['progressive 4:2:0', ['-sample', '2x2', '-progressive']],
  ])('%s: the block means of the full decode', (_case, options) => {
    const jpeg = cjpeg(smooth, ['-quality', '92', ...options]);
    const { mean, max } = difference(jpegEighthImage(jpeg)!, blockMeans(djpeg(jpeg, '1/1')));
    expect(mean).toBeLessThan(3);
    expect(max).toBeLessThanOrEqual(8);
  });

  // cjpeg quantizes the same coefficients whatever order it codes them in.
  it.each([
    ['the default script', ['-progressive']],
    ['DC scans per component with restart markers', ['-restart', '2B'], DC_PER_COMPONENT],
    ['DC refined twice', [], DC_REFINED_TWICE],
  ])('progressive 4:2:0 (%s): the same pixels as the baseline file', (_case, options, scans?: string) => {
    const baseline = jpegEighthImage(cjpeg(detailed, ['-quality', '92', '-sample', '2x2']));
    expect(baseline).not.toBeNull();
    expect(jpegEighthImage(cjpeg(detailed, ['-quality', '92', '-sample', '2x2', ...options], scans))).toEqual(baseline);
  });

  it('takes an sRGB colour profile, even in pieces, and nothing else', () => {
    const jpeg = cjpeg(smooth, ['-quality', '90']);
    expect(jpegEighthImage(withProfile(jpeg, iccProfile()))).not.toBeNull();
    expect(jpegEighthImage(withProfile(jpeg, iccProfile(), 100))).not.toBeNull();
    expect(jpegEighthImage(withProfile(jpeg, iccProfile({ colorants: DISPLAY_P3_D50 })))).toBeNull();
    // A piece missing.
    const pieces = withProfile(jpeg, iccProfile(), 100);
    const second = pieces.findIndex((byte, i) => byte === 0xff && pieces[i + 1] === 0xe2 && pieces[i + 16] === 2);
    const length = (pieces[second + 2] << 8) | pieces[second + 3];
    expect(jpegEighthImage(Uint8Array.from([...pieces.subarray(0, second), ...pieces.subarray(second + 2 + length)]))).toBeNull();
  });

  it.each([
    ['arithmetic coding', () => cjpeg(smooth, ['-arithmetic'])],
    ['progressive arithmetic coding', () => cjpeg(smooth, ['-arithmetic', '-progressive'])],
    ['CMYK', () => new Uint8Array(execFileSync('convert', ['-size', '64x48', 'gradient:red-blue', '-colorspace', 'CMYK', 'jpg:-']))],
    ['a PNG', () => new Uint8Array(execFileSync('convert', ['-size', '64x48', 'xc:red', 'png:-']))],
    ['a scan that lists its components out of the frame order', () => withScanOrder(cjpeg(smooth, ['-sample', '1x1']), [0, 2, 1])],
  ])('leaves %s to the full decoder', (_case, file) => {
    expect(jpegEighthImage(file())).toBeNull();
  });

  it('decodes while the file arrives in pieces, to the same pixels', () => {
    for (const [options, scans] of [
      [['-sample', '2x2', '-restart', '1B']],
      [['-sample', '1x1']],
      [['-sample', '2x1', '-progressive']],
      [['-sample', '2x1', '-restart', '1B'], DC_REFINED_TWICE],
    ] as Array<[string[], string?]>) {
      const jpeg = cjpeg(detailed, ['-quality', '92', ...options], scans);
      const whole = jpegEighthImage(jpeg)!;
      for (const size of [7, 1000, 65536]) {
        const reader = new JpegEighthReader(() => true);
        for (let at = 0; at < jpeg.length; at += size) reader.add(jpeg.subarray(at, at + size));
        expect(reader.bytes()).toEqual(jpeg);
        expect(reader.header).toEqual({ width: 403, height: 301, orientation: 1 });
        expect(reader.finish()).toEqual(whole);
      }
    }
  });

  it('decodes two files at once, their pieces interleaved', () => {
    const first = cjpeg(detailed, ['-quality', '92', '-sample', '2x2']);
    const second = cjpeg(smooth, ['-quality', '80', '-sample', '1x1', '-restart', '2B']);
    const readers = [new JpegEighthReader(() => true), new JpegEighthReader(() => true)];
    for (let at = 0; at < Math.max(first.length, second.length); at += 4096) {
      readers[0].add(first.subarray(at, at + 4096));
      readers[1].add(second.subarray(at, at + 4096));
    }
    expect(readers[0].finish()).toEqual(jpegEighthImage(first));
    expect(readers[1].finish()).toEqual(jpegEighthImage(second));
  });

  it('keeps the bytes but decodes nothing of a file it is not asked for', () => {
    const jpeg = cjpeg(detailed, ['-quality', '92']);
    const reader = new JpegEighthReader((header) => header.width > 1000);
    reader.add(jpeg);
    expect(reader.finish()).toBeNull();
    expect(reader.bytes()).toEqual(jpeg);
    expect(reader.header).toEqual({ width: 403, height: 301, orientation: 1 });
  });

  it('gives nothing for broken data rather than a wrong picture', () => {
    const jpeg = cjpeg(detailed, ['-quality', '92', '-restart', '2B']);
    // Cut inside the scan.
    expect(jpegEighthImage(jpeg.subarray(0, Math.floor(jpeg.length * 0.6)))).toBeNull();
    // A restart marker lost.
    const marker = jpeg.findIndex((byte, i) => i > 1000 && byte === 0xff && jpeg[i + 1] >= 0xd0 && jpeg[i + 1] <= 0xd7);
    expect(jpegEighthImage(Uint8Array.from([...jpeg.subarray(0, marker), ...jpeg.subarray(marker + 2)]))).toBeNull();
    // A Huffman table whose code lengths overflow their code space.
    const dht = jpeg.findIndex((byte, i) => byte === 0xff && jpeg[i + 1] === 0xc4);
    const broken = jpeg.slice();
    broken[dht + 5] = 3; // three codes of length 1
    expect(jpegEighthImage(broken)).toBeNull();
  });

  const progressive = cjpeg(detailed, ['-quality', '92', '-sample', '2x1', '-progressive']);
  const refinement = scansOf(progressive).find((scan) => scan.spectralStart === 0 && scan.approximationHigh > 0)!;
  it.each([
    ['cut before its DC refinement', progressive.subarray(0, refinement.start)],
    ['cut within its last scan', progressive.subarray(0, progressive.length - 100)],
    ['cut before its end marker', progressive.subarray(0, progressive.length - 2)],
    ['without its DC refinement', Uint8Array.from([...progressive.subarray(0, refinement.start), ...progressive.subarray(refinement.end)])],
    ['whose DC refinement comes first', Uint8Array.from([
      ...progressive.subarray(0, scansOf(progressive)[0].start),
      ...progressive.subarray(refinement.start, refinement.end),
      ...progressive.subarray(scansOf(progressive)[0].start, refinement.start),
      ...progressive.subarray(refinement.end),
    ])],
  ])('leaves a progressive file %s to the full decoder', (_case, jpeg) => {
    expect(jpegEighthImage(progressive)).not.toBeNull();
    expect(jpegEighthImage(jpeg)).toBeNull();
  });
});

// `jpeg` with the component entries of its scan header in the order `order` (of the frame's).
function withScanOrder(jpeg: Uint8Array, order: number[]): Uint8Array {
  const copy = jpeg.slice();
  const entries = copy.findIndex((byte, i) => byte === 0xff && copy[i + 1] === 0xda) + 5;
  order.forEach((from, to) => copy.set(jpeg.subarray(entries + from * 2, entries + from * 2 + 2), entries + to * 2));
  return copy;
}
