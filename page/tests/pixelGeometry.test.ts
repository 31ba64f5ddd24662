// Turning pixels upright by EXIF orientation, and shrinking them by area.
import { describe, expect, it } from 'vitest';
import { shrinkByArea } from '../src/lib/pixels/areaResample';
import { orientUpright } from '../src/lib/pixels/pixelOrientation';
import type { RgbaImage } from '../src/lib/pixels/rgbaImage';

// A picture whose pixels are numbered in their red channel, row by row.
function numbered(width: number, height: number, values?: number[]): RgbaImage {
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; i++) rgba.set([values ? values[i] : i + 1, 0, 0, 255], i * 4);
  return { width, height, rgba };
}

const reds = (image: RgbaImage) => Array.from({ length: image.width * image.height }, (_, i) => image.rgba[i * 4]);

describe('orientUpright', () => {
  // Stored 3 x 2:   1 2 3
  //                 4 5 6
  it.each([
    [1, 3, 2, [1, 2, 3, 4, 5, 6]],
    [2, 3, 2, [3, 2, 1, 6, 5, 4]], // mirrored left to right
    [3, 3, 2, [6, 5, 4, 3, 2, 1]], // turned half way
    [4, 3, 2, [4, 5, 6, 1, 2, 3]], // mirrored top to bottom
    [5, 2, 3, [1, 4, 2, 5, 3, 6]], // mirrored along the main diagonal
    [6, 2, 3, [4, 1, 5, 2, 6, 3]], // turned a quarter clockwise to be upright
    [7, 2, 3, [6, 3, 5, 2, 4, 1]], // mirrored along the other diagonal
    [8, 2, 3, [3, 6, 2, 5, 1, 4]], // turned a quarter counter-clockwise to be upright
  ])('orientation %i shows a %i x %i picture', (orientation, width, height, expected) => {
    const upright = orientUpright(numbered(3, 2), orientation);
    expect([upright.width, upright.height]).toEqual([width, height]);
    expect(reds(upright)).toEqual(expected);
  });
});

describe('shrinkByArea', () => {
  it.each([
    ['halves by whole pixels', numbered(4, 2, [0, 100, 200, 40, 20, 20, 60, 60]), 2, 1, [35, 90]],
    ['weighs the parts of pixels it covers', numbered(3, 1, [0, 90, 180]), 2, 1, [30, 150]],
    ['keeps the size it has', numbered(2, 2, [1, 2, 3, 4]), 2, 2, [1, 2, 3, 4]],
    ['keeps a flat picture flat', numbered(7, 5, new Array(35).fill(77)), 3, 2, [77, 77, 77, 77, 77, 77]],
  ])('%s', (_case, image, width, height, expected) => {
    const shrunk = shrinkByArea(image, width, height);
    expect([shrunk.width, shrunk.height]).toEqual([width, height]);
    expect(reds(shrunk)).toEqual(expected);
    expect(Array.from({ length: width * height }, (_, i) => shrunk.rgba[i * 4 + 3])).toEqual(new Array(width * height).fill(255));
  });

  it('never enlarges', () => {
    expect(() => shrinkByArea(numbered(3, 3), 4, 3)).toThrow(RangeError);
    expect(() => shrinkByArea(numbered(3, 3), 0, 3)).toThrow(RangeError);
  });
});
