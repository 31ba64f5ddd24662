import { describe, expect, it } from 'vitest';
import { isStorableHex } from '../src/ui/components/settings-hex';
import { pickerPositionFor } from '../src/ui/components/settings-placement';

describe('isStorableHex', () => {
  it.each([
    ['#a1B2c3', true],
    ['#000000', true],
    ['#12345', false],
    ['#12345678', false],
    ['#abc', false],
    ['a1b2c3', false],
    ['#a1b2cg', false],
    ['#a1b2c3 ', false],
  ])('%j -> %s', (text, storable) => {
    expect(isStorableHex(text)).toBe(storable);
  });
});

describe('pickerPositionFor', () => {
  const swatch = (top: number) => ({ left: 40, top, bottom: top + 32 });
  it.each([
    // room below: 8 px under the swatch
    [swatch(100), 600, { left: 40, top: 140 }],
    // bottom + 200 exactly the window height still opens below
    [swatch(368), 600, { left: 40, top: 408 }],
    // one pixel less room: 200 px above the swatch's top
    [swatch(369), 600, { left: 40, top: 169 }],
  ])('%j in a window %d high', (rect, height, expected) => {
    expect(pickerPositionFor(rect, height)).toEqual(expected);
  });
});
