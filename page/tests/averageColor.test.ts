import { describe, expect, it } from 'vitest';
import { AVERAGE_READ_PIXELS, halvingSizes, hexColor, meanColor } from '../src/lib/framing/averageColor';

type Pixel = [number, number, number, number];

function pixels(width: number, height: number, paint: (x: number, y: number) => Pixel): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(paint(x, y), (y * width + x) * 4);
  return data;
}

describe('average colour of read pixels', () => {
  it.each<[string, Uint8ClampedArray, string]>([
    ['a 1-pixel black and white checkerboard', pixels(64, 64, (x, y) => ((x + y) % 2 ? [255, 255, 255, 255] : [0, 0, 0, 255])), '#808080'],
    ['half red, half blue', pixels(40, 20, (x) => (x < 20 ? [255, 0, 0, 255] : [0, 0, 255, 255])), '#800080'],
    ['one opaque colour', pixels(7, 5, () => [18, 52, 86, 255]), '#123456'],
    ['a fully transparent image', pixels(8, 8, () => [255, 255, 255, 0]), '#000000'],
    ['an opaque colour beside transparent pixels', pixels(10, 10, (x) => (x < 3 ? [10, 200, 30, 255] : [255, 255, 255, 0])), '#0ac81e'],
    ['translucent pixels weighted by their alpha', pixels(2, 1, (x) => (x === 0 ? [255, 0, 0, 255] : [0, 0, 255, 85])), '#bf0040'],
  ])('%s gives %s', (_name, data, colour) => {
    expect(hexColor(meanColor(data))).toBe(colour);
  });

  it.each<[[number, number, number], string]>([
    [[0, 0, 0], '#000000'],
    [[15.49, 15.5, 255], '#0f10ff'],
    [[127.5, 0.4, 254.5], '#8000ff'],
  ])('writes %j as %s', (rgb, colour) => {
    const [r, g, b] = rgb;
    expect(hexColor({ r, g, b })).toBe(colour);
  });
});

describe('halvings before reading', () => {
  it('reads an image that fits as it is', () => {
    expect(halvingSizes(1024, 1024)).toEqual([]);
    expect(halvingSizes(1, 1)).toEqual([]);
  });

  it('halves a 6000 x 4000 image until it fits, rounding odd sides up', () => {
    expect(halvingSizes(6000, 4000)).toEqual([
      { width: 3000, height: 2000 },
      { width: 1500, height: 1000 },
      { width: 750, height: 500 },
    ]);
    expect(halvingSizes(2049, 1025)).toEqual([{ width: 1025, height: 513 }]);
  });

  it('ends within the read budget for the largest canvas and for long thin images', () => {
    for (const [w, h] of [[16384, 16384], [1, 5_000_000], [100_000, 30]]) {
      const sizes = halvingSizes(w, h);
      const last = sizes[sizes.length - 1];
      expect(last.width * last.height).toBeLessThanOrEqual(AVERAGE_READ_PIXELS);
      expect(last.width).toBeGreaterThan(0);
      expect(last.height).toBeGreaterThan(0);
    }
  });
});
