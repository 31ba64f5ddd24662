import { describe, expect, it } from 'vitest';
import { hexToHsv, hsvToHex } from '../src/ui/components/color-picker-hsv';

describe('hsvToHex', () => {
  it.each([
    [0, 1, 1, 1, '#ff0000'],
    [360, 1, 1, 1, '#ff0000'],
    [120, 1, 1, 1, '#00ff00'],
    [30, 0.5, 0.8, 1, '#cc9966'],
    [240, 1, 0.5, 0.25, '#00008040'],
    [0, 0, 0, 0.999, '#000000ff'],
    [210, 1 / 6, 0.8, 1, '#aabbcc'],
    [0, 0, 1, 0, '#ffffff00'],
    [300, 1, 1, 1, '#ff00ff'],
  ])('(%d, %d, %d, %d) gives %s', (hue, sat, val, alpha, hex) => {
    expect(hsvToHex(hue, sat, val, alpha)).toBe(hex);
  });

  it('rounds halves up', () => {
    // value 0.5 -> 127.5 -> 128 = 0x80
    expect(hsvToHex(0, 0, 0.5, 1)).toBe('#808080');
  });
});

describe('hexToHsv', () => {
  it.each([
    ['#000000', { hue: 0, sat: 0, val: 0, alpha: 1 }],
    ['#abc', { hue: 210, sat: 1 / 6, val: 0.8, alpha: 1 }],
    ['#ABC', { hue: 210, sat: 1 / 6, val: 0.8, alpha: 1 }],
    ['#ff0000', { hue: 0, sat: 1, val: 1, alpha: 1 }],
    ['#ff00ff', { hue: 300, sat: 1, val: 1, alpha: 1 }],
    ['#00ff0080', { hue: 120, sat: 1, val: 1, alpha: 128 / 255 }],
    ['#0000ff', { hue: 240, sat: 1, val: 1, alpha: 1 }],
    ['#cc9966', { hue: 30, sat: 0.5, val: 0.8, alpha: 1 }],
  ])('%s', (hex, expected) => {
    const color = hexToHsv(hex);
    expect(color).not.toBeNull();
    for (const key of ['hue', 'sat', 'val', 'alpha'] as const) {
      expect(color![key]).toBeCloseTo(expected[key], 10);
    }
  });

  it.each(['red', '#1234', '#12345', '#1234567', '#ggg', '', '123456', ' #123456'])(
    'refuses %j',
    (text) => {
      expect(hexToHsv(text)).toBeNull();
    },
  );

  it.each(['#aabbcc', '#00008040', '#ff0000', '#7f3a19'])('round-trips %s', (hex) => {
    const c = hexToHsv(hex)!;
    expect(hsvToHex(c.hue, c.sat, c.val, c.alpha)).toBe(hex);
  });
});
