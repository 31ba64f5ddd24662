// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { opaqueColorBytes, solidFramedRows, type PhotoRows } from '../src/lib/framing/solidFramedRows';
import { stripesOf } from '../src/lib/framing/framedCanvas';
import { DEFAULT_PROCESSING_OPTIONS, type ProcessingOptions } from '../src/lib/store/processingOptions';

// A photo whose every pixel tells where it is, read row by row as a decoder gives them.
function photoOf(width: number, height: number): PhotoRows & { pixel(x: number, y: number): number[] } {
  let next = 0;
  const pixel = (x: number, y: number) => [x % 251, y % 241, (x * 7 + y * 3) % 239, 255];
  return {
    width,
    height,
    pixel,
    readRows(count, target, at, stride) {
      for (let row = 0; row < count; row++, next++) {
        for (let x = 0; x < width; x++) target.set(pixel(x, next), at + row * stride + x * 4);
      }
    },
  };
}

const options = (changes: Partial<ProcessingOptions>): ProcessingOptions => ({ ...DEFAULT_PROCESSING_OPTIONS, ...changes });

describe('framing in a flat colour without a canvas', () => {
  it.each([
    ['#1a2b3c', [0x1a, 0x2b, 0x3c, 255]],
    ['#1A2B3CFF', [0x1a, 0x2b, 0x3c, 255]],
    ['#1a2b3c80', null],
    ['rgb(1, 2, 3)', null],
    ['#fff', null],
  ])('reads the colour %s as %j', (color, bytes) => {
    const read = opaqueColorBytes(color);
    expect(read && [...read]).toEqual(bytes);
  });

  it.each([
    ['the default settings', 6000, 4000, {}, true],
    ['an upright photo', 4000, 6000, {}, true],
    ['a blurred background', 6000, 4000, { useBlurredBackground: true }, false],
    ['the photo\'s own colour', 6000, 4000, { useMasterColor: true }, false],
    ['a translucent colour', 6000, 4000, { frameColor: '#00000080' }, false],
    // 5:4 of 6001 x 4000 is 6001 x 4800.8: the fill covers 80 % of a last row.
    ['a last row covered in part', 6001, 4000, {}, false],
    // 7 x 4 at 5:4 is 7 x 5.6, rounded to 6: the photo sits a half pixel down.
    ['a photo at a half pixel', 7, 4, { horizontalRatio: 7 / 5.6 }, false],
  ])('%s, framed without a canvas: %s', (_case, width, height, changes, taken) => {
    expect(solidFramedRows(photoOf(width, height), options(changes)) !== null).toBe(taken);
  });

  it.each([
    [12, 7, 3],
    [9, 14, 4],
    [10, 8, 1],
    [10, 8, 100],
  ])('puts a %i x %i photo into its frame, in stripes of %i rows each after the row above', (width, height, stripeRows) => {
    const photo = photoOf(width, height);
    const framed = solidFramedRows(photo, options({ frameColor: '#102030', verticalRatio: 1 / 2, horizontalRatio: 2 }))!;
    const { imageX, imageY } = framed.geometry;
    expect(Number.isInteger(imageX) && Number.isInteger(imageY) && (imageX > 0 || imageY > 0)).toBe(true);
    const rows: number[][] = [];
    for (const { top, rows: count } of stripesOf(framed.height, stripeRows)) {
      const { data, withAbove } = framed.readStripe(top, count);
      expect(withAbove).toBe(top > 0);
      const stripe = Array.from({ length: data.length / (framed.width * 4) }, (_, r) => [...data.subarray(r * framed.width * 4, (r + 1) * framed.width * 4)]);
      if (withAbove) expect(stripe.shift()).toEqual(rows.at(-1));
      rows.push(...stripe);
    }
    const expected = Array.from({ length: framed.height }, (_, y) =>
      Array.from({ length: framed.width }, (_, x) => {
        const inside = x >= imageX && x < imageX + width && y >= imageY && y < imageY + height;
        return inside ? photo.pixel(x - imageX, y - imageY) : [0x10, 0x20, 0x30, 255];
      }).flat(),
    );
    expect(rows).toEqual(expected);
  });

  it('refuses stripes out of order', () => {
    const framed = solidFramedRows(photoOf(10, 8), options({}))!;
    expect(() => framed.readStripe(2, 2)).toThrow('Framed rows are read in order');
  });
});
