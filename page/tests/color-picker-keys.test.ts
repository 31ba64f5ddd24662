import { describe, expect, it } from 'vitest';
import type { HsvaColor } from '../src/ui/components/color-picker-hsv';
import { colorForKey, sliderValue } from '../src/ui/components/color-picker-keys';

const color: HsvaColor = { hue: 200, sat: 0.5, val: 0.5, alpha: 0.5 };

describe('colorForKey', () => {
  it.each([
    ['square', 'ArrowRight', false, { sat: 0.51 }],
    ['square', 'ArrowLeft', true, { sat: 0.4 }],
    ['square', 'ArrowUp', false, { val: 0.51 }],
    ['square', 'ArrowDown', true, { val: 0.4 }],
    ['square', 'PageUp', false, { val: 0.6 }],
    ['square', 'Home', false, { sat: 0 }],
    ['square', 'End', false, { sat: 1 }],
    ['hue', 'ArrowRight', false, { hue: 201 }],
    ['hue', 'ArrowUp', true, { hue: 210 }],
    ['hue', 'ArrowDown', false, { hue: 199 }],
    ['hue', 'PageDown', false, { hue: 190 }],
    ['hue', 'End', false, { hue: 360 }],
    ['alpha', 'ArrowLeft', false, { alpha: 0.49 }],
    ['alpha', 'ArrowRight', true, { alpha: 0.6 }],
    ['alpha', 'Home', false, { alpha: 0 }],
    ['square', 'Enter', false, null],
    ['hue', 'a', false, null],
  ] as const)('on the %s, %s (Shift %s) gives %j', (area, key, shift, expected) => {
    expect(colorForKey(area, key, shift, color)).toEqual(expected);
  });

  it.each([
    ['square', 'ArrowRight', { sat: 1 }, { sat: 1 }],
    ['square', 'ArrowDown', { val: 0.05 }, { val: 0 }],
    ['hue', 'ArrowRight', { hue: 355 }, { hue: 360 }],
    ['hue', 'ArrowLeft', { hue: 5 }, { hue: 0 }],
    ['alpha', 'ArrowRight', { alpha: 0.95 }, { alpha: 1 }],
  ] as const)('on the %s, Shift+%s from %j stops at the end: %j', (area, key, from, expected) => {
    expect(colorForKey(area, key, true, { ...color, ...from })).toEqual(expected);
  });

  it('comes back to exactly 1 after steps of a hundredth', () => {
    let state: HsvaColor = { ...color, alpha: 1 };
    for (let step = 0; step < 37; step++) state = { ...state, ...colorForKey('alpha', 'ArrowLeft', false, state) };
    for (let step = 0; step < 37; step++) state = { ...state, ...colorForKey('alpha', 'ArrowRight', false, state) };
    expect(state.alpha).toBe(1);
  });
});

describe('sliderValue', () => {
  it.each([
    ['square', { now: 50, text: 'saturation 50 %, brightness 50 %' }],
    ['hue', { now: 200, text: '200 degrees' }],
    ['alpha', { now: 50, text: '50 % opaque' }],
  ] as const)('announces the %s as %j', (area, expected) => {
    expect(sliderValue(area, color)).toEqual(expected);
  });
});
