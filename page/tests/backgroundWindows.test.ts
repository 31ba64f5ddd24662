// Where the blurred background shows under an opaque image, and that blurring only windows of
// the plane paints what blurring the whole plane paints there.
import { describe, expect, it } from 'vitest';
import { backgroundPlane } from '../src/lib/framing/backgroundPlane';
import { coveredInterior, frameRects, planeWindows, WINDOW_REACH_SIGMAS } from '../src/lib/framing/backgroundWindows';
import { blurAndDarken, blurredCoverage } from '../src/lib/framing/blur';
import { frameGeometry } from '../src/lib/framing/frameGeometry';
import { isOpaqueImage } from '../src/lib/pixels/imageOpacity';

describe('coveredInterior', () => {
  it.each([
    ['landscape at 5:4, whole-pixel position', 0, 400, 6000, 4000, 6000, 4800, { x: 0, y: 400, width: 6000, height: 4000 }],
    ['upright at a half-pixel position', 99.5, 0, 3001, 4000, 3200, 4000, { x: 101, y: 0, width: 2998, height: 4000 }],
    ['image too small to hide anything at a half-pixel position', 1.5, 1.5, 2, 2, 5, 5, null],
  ])('%s', (_case, x, y, w, h, canvasW, canvasH, expected) => {
    expect(coveredInterior(x, y, w, h, canvasW, canvasH)).toEqual(expected);
  });
});

describe('frameRects', () => {
  it('covers the canvas less the interior with rectangles above, below, left and right of it', () => {
    expect(frameRects(10, 8, { x: 2, y: 3, width: 5, height: 4 })).toEqual([
      { x: 0, y: 0, width: 10, height: 3 },
      { x: 0, y: 7, width: 10, height: 1 },
      { x: 0, y: 3, width: 2, height: 4 },
      { x: 7, y: 3, width: 3, height: 4 },
    ]);
    expect(frameRects(10, 8, { x: 0, y: 2, width: 10, height: 6 })).toEqual([{ x: 0, y: 0, width: 10, height: 2 }]);
  });
});

describe('planeWindows', () => {
  const landscape = frameGeometry(6000, 4000, 1.25);
  const plane = backgroundPlane(landscape.width, landscape.height);

  it('is the whole plane when nothing is hidden', () => {
    expect(planeWindows(plane, 6000, 4800, null)).toEqual([
      { plane: { x: 0, y: 0, width: plane.width, height: plane.height }, clip: { x: 0, y: 0, width: 6000, height: 4800 } },
    ]);
  });

  it('gives a landscape at 5:4 two bands, each reaching the plane edge and the blur beyond the frame', () => {
    const hidden = coveredInterior(landscape.imageX, landscape.imageY, 6000, 4000, 6000, 4800);
    const windows = planeWindows(plane, 6000, 4800, hidden);
    expect(windows.map((window) => window.clip)).toEqual([
      { x: 0, y: 0, width: 6000, height: 400 },
      { x: 0, y: 4400, width: 6000, height: 400 },
    ]);
    const reach = WINDOW_REACH_SIGMAS * plane.sigma;
    const [top, bottom] = windows.map((window) => window.plane);
    expect(top).toMatchObject({ x: 0, y: 0, width: plane.width });
    expect(top.height).toBeGreaterThan((400 + plane.margin) * plane.scale + reach);
    expect(bottom.y + bottom.height).toBe(plane.height);
    expect(bottom.y).toBeLessThan((4400 + plane.margin) * plane.scale - reach);
    expect(top.height + bottom.height).toBeLessThan(plane.height / 2);
  });

  it('falls back to the whole plane when the windows would not be smaller', () => {
    const small = backgroundPlane(40, 40);
    expect(planeWindows(small, 40, 40, { x: 10, y: 10, width: 20, height: 20 })).toHaveLength(1);
  });
});

describe('a window of the plane', () => {
  it('blurs what the whole plane blurs, to the level, wherever the window paints', () => {
    const width = 120;
    const height = 200;
    const sigma = 6;
    const pixels = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; i++) pixels.set([(i * 37) % 256, (i * 11) % 256, (i >> 3) % 256, 255], i * 4);
    const columns = blurredCoverage(width, 10, 110, sigma);
    const rows = blurredCoverage(height, 10, 190, sigma);
    const whole = blurAndDarken(pixels, width, height, sigma, 0.8, { columns, rows });
    // The top window paints rows 0 .. 49 and takes in the blur's reach below them.
    const windowRows = 50 + Math.ceil(WINDOW_REACH_SIGMAS * sigma) + 1;
    const part = blurAndDarken(pixels.slice(0, width * windowRows * 4), width, windowRows, sigma, 0.8, {
      columns,
      rows: rows.subarray(0, windowRows),
    });
    let largest = 0;
    for (let i = 0; i < width * 50 * 4; i++) largest = Math.max(largest, Math.abs(part[i] - whole[i]));
    expect(largest).toBeLessThanOrEqual(1);
  });
});

describe('isOpaqueImage', () => {
  const png = (colourType: number, chunks: string[]) => {
    const bytes = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    const chunk = (type: string, data: number[]) => {
      bytes.push(0, 0, 0, data.length, ...[...type].map((c) => c.charCodeAt(0)), ...data, 0, 0, 0, 0);
    };
    chunk('IHDR', [0, 0, 0, 1, 0, 0, 0, 1, 8, colourType, 0, 0, 0]);
    for (const type of chunks) chunk(type, type === 'tRNS' ? [0, 0] : [1, 2, 3]);
    return Uint8Array.from(bytes);
  };

  it.each([
    ['a JPEG', Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0, 16]), true],
    ['an RGB PNG', png(2, ['gAMA', 'IDAT']), true],
    ['a grey PNG', png(0, ['IDAT']), true],
    ['an RGBA PNG', png(6, ['IDAT']), false],
    ['a grey PNG with alpha', png(4, ['IDAT']), false],
    ['an RGB PNG with a transparent colour', png(2, ['tRNS', 'IDAT']), false],
    ['a palette PNG', png(3, ['PLTE', 'IDAT']), false],
    ['an RGB PNG cut before its first IDAT', png(2, ['gAMA']), false],
    ['a WebP', Uint8Array.from([0x52, 0x49, 0x46, 0x46, 0, 0, 0, 0, 0x57, 0x45, 0x42, 0x50]), false],
    ['nothing', new Uint8Array(0), false],
  ])('%s: %s', (_case, head, opaque) => {
    expect(isOpaqueImage(head)).toBe(opaque);
  });
});
