import { describe, expect, it } from 'vitest';
import {
  coverRect,
  enlargeRect,
  frameGeometry,
  lastPixelCoverage,
  roundHalfUp,
  targetRatio,
  type Rect,
} from '../src/lib/framing/frameGeometry';
import { backgroundPlane } from '../src/lib/framing/backgroundPlane';
import { canvasFits } from '../src/lib/pixels/canvas';
import { thumbnailSize } from '../src/lib/thumbnails/thumbnailSize';

const DEFAULT_VERTICAL = 4 / 5;
const DEFAULT_HORIZONTAL = 5 / 4;

interface FramingCase {
  name: string;
  w: number;
  h: number;
  vertical?: number;
  canvas: [number, number];
  image: [number, number];
  cover?: Rect;
  enlarged?: Rect;
}

const cases: FramingCase[] = [
  {
    name: '4000 x 3000 landscape at 5:4',
    w: 4000, h: 3000, canvas: [4000, 3200], image: [0, 100],
    cover: { x: -133.333, y: 0, width: 4266.667, height: 3200 },
    enlarged: { x: -346.667, y: -160, width: 4693.333, height: 3520 },
  },
  {
    name: '3000 x 4000 upright at 4:5',
    w: 3000, h: 4000, canvas: [3200, 4000], image: [100, 0],
    cover: { x: 0, y: -133.333, width: 3200, height: 4266.667 },
    enlarged: { x: -160, y: -346.667, width: 3520, height: 4693.333 },
  },
  { name: '1080 square takes the landscape ratio', w: 1080, h: 1080, canvas: [1350, 1080], image: [135, 0] },
  {
    name: '4000 x 3200 already at 5:4',
    w: 4000, h: 3200, canvas: [4000, 3200], image: [0, 0],
    cover: { x: 0, y: 0, width: 4000, height: 3200 },
    enlarged: { x: -200, y: -160, width: 4400, height: 3520 },
  },
  { name: '3001 x 4000 lands on a half pixel', w: 3001, h: 4000, canvas: [3200, 4000], image: [99.5, 0] },
  { name: '4001 x 3000 rounds 3200.8 up', w: 4001, h: 3000, canvas: [4001, 3201], image: [0, 100.5] },
  { name: 'vertical ratio above 1 widens upright images', w: 3000, h: 4000, vertical: 5 / 4, canvas: [5000, 4000], image: [1000, 0] },
];

describe('frame geometry', () => {
  it.each(cases)('$name', (c) => {
    const r = targetRatio(c.w, c.h, c.vertical ?? DEFAULT_VERTICAL, DEFAULT_HORIZONTAL);
    const geometry = frameGeometry(c.w, c.h, r);
    expect([geometry.width, geometry.height]).toEqual(c.canvas);
    expect([geometry.imageX, geometry.imageY]).toEqual(c.image);
    // The unrounded canvas has the target ratio and holds the image with one side equal.
    expect(geometry.cw / geometry.ch).toBeCloseTo(r, 12);
    expect(geometry.cw).toBeGreaterThanOrEqual(c.w);
    expect(geometry.ch).toBeGreaterThanOrEqual(c.h);
    expect(geometry.cw === c.w || geometry.ch === c.h).toBe(true);
    if (c.cover && c.enlarged) {
      const cover = coverRect(geometry.cw, geometry.ch, c.w, c.h);
      expectRect(cover, c.cover);
      expectRect(enlargeRect(cover, 1.1), c.enlarged);
    }
  });

  it('keeps the unrounded height of 3200.8 and covers 80 % of the last row', () => {
    const geometry = frameGeometry(4001, 3000, DEFAULT_HORIZONTAL);
    expect(geometry.ch).toBeCloseTo(3200.8, 9);
    expect(lastPixelCoverage(geometry.ch, geometry.height)).toBeCloseTo(0.8, 9);
    expect(lastPixelCoverage(geometry.cw, geometry.width)).toBe(1);
  });

  it('gives a 0 x 0 image no pixels', () => {
    const geometry = frameGeometry(0, 0, DEFAULT_HORIZONTAL);
    expect(geometry.width * geometry.height).toBe(0);
  });

  it.each([
    [0.5, 1], [1.5, 2], [2.49, 2], [3200.8, 3201], [99.5, 100], [7, 7],
  ])('rounds %f half up to %i', (value, rounded) => {
    expect(roundHalfUp(value)).toBe(rounded);
  });

  it('chooses the vertical ratio only for upright images', () => {
    expect(targetRatio(3, 4, 0.8, 1.25)).toBe(0.8);
    expect(targetRatio(4, 3, 0.8, 1.25)).toBe(1.25);
    expect(targetRatio(5, 5, 0.8, 1.25)).toBe(1.25);
  });
});

function expectRect(actual: Rect, expected: Rect): void {
  expect(actual.x).toBeCloseTo(expected.x, 2);
  expect(actual.y).toBeCloseTo(expected.y, 2);
  expect(actual.width).toBeCloseTo(expected.width, 2);
  expect(actual.height).toBeCloseTo(expected.height, 2);
}

describe('cover rectangle', () => {
  it.each([
    [4000, 3200, 4000, 3000],
    [3200, 4000, 3000, 4000],
    [1350, 1080, 1080, 1080],
    [5000, 4000, 3000, 4000],
  ])('covers a %i x %i canvas with the ratio of a %i x %i image, centred', (cw, ch, w, h) => {
    const cover = coverRect(cw, ch, w, h);
    expect(cover.width / cover.height).toBeCloseTo(w / h, 12);
    expect(cover.x).toBeLessThanOrEqual(0);
    expect(cover.y).toBeLessThanOrEqual(0);
    expect(cover.x + cover.width).toBeGreaterThanOrEqual(cw - 1e-9);
    expect(cover.y + cover.height).toBeGreaterThanOrEqual(ch - 1e-9);
    expect(cover.x * 2 + cover.width).toBeCloseTo(cw, 9);
    expect(cover.y * 2 + cover.height).toBeCloseTo(ch, 9);
  });
});

describe('background plane', () => {
  it('keeps small canvases at full scale with a margin of three standard deviations', () => {
    expect(backgroundPlane(1080, 1350)).toEqual({ scale: 1, margin: 120, width: 1320, height: 1590, sigma: 40 });
  });

  it('reduces large canvases to the full-scale budget and scales the blur with them', () => {
    const plane = backgroundPlane(6000, 4800);
    expect(plane.scale).toBeLessThan(1);
    expect(plane.width * plane.height).toBeLessThanOrEqual(2_621_440 * 1.01);
    expect(plane.width).toBe(Math.ceil(6240 * plane.scale));
    expect(plane.height).toBe(Math.ceil(5040 * plane.scale));
    expect(plane.sigma).toBeCloseTo(40 * plane.scale, 12);
  });

  it('reaches the largest canvas with a plane of bounded size', () => {
    const plane = backgroundPlane(16384, 16384);
    expect(plane.width * plane.height).toBeLessThan(2_700_000);
    expect(plane.width / plane.scale).toBeGreaterThanOrEqual(16384 + 240);
  });
});

describe('thumbnail size', () => {
  it.each([
    [4000, 3000, 300, 225],
    [3000, 4000, 225, 300],
    [1001, 1000, 300, 299],
    [200, 100, 200, 100],
    [300, 300, 300, 300],
    [301, 301, 300, 300],
    [1000, 1, 300, 0],
    [1, 1000, 0, 300],
  ])('%i x %i gives a canvas of %i x %i', (w, h, width, height) => {
    const size = thumbnailSize(w, h);
    expect([size.width, size.height]).toEqual([width, height]);
  });

  it('draws at the fractional size that the canvas truncates', () => {
    const size = thumbnailSize(1001, 1000);
    expect(size.drawWidth).toBe(300);
    expect(size.drawHeight).toBeCloseTo(299.7003, 4);
  });
});

describe('canvas size limit', () => {
  it.each([
    [16384, 16384, true],
    [16384, 16385, false],
    [268_435_456, 1, true],
    [268_435_457, 1, false],
    [18318, 14654, true],
    [25000, 20000, false],
    [0, 100, false],
    [100, 0, false],
    [Number.POSITIVE_INFINITY, 1, false],
    [Number.NaN, 1, false],
  ])('a canvas of %d x %d fits: %s', (width, height, fits) => {
    expect(canvasFits(width, height)).toBe(fits);
  });

  it('refuses the canvas of a ratio that leaves no finite size', () => {
    const geometry = frameGeometry(3000, 4000, 0);
    expect(canvasFits(geometry.width, geometry.height)).toBe(false);
  });
});
