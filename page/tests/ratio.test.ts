import { describe, expect, it } from 'vitest';
import { parseLeadingDecimal } from '../src/lib/framing/ratio';
import { calculateRatio } from '../src/lib/pipeline/imageProcessor';

function field(value: string, type = 'number'): HTMLInputElement {
  const input = document.createElement('input');
  input.type = type;
  input.value = value;
  return input;
}

describe('calculateRatio', () => {
  it.each([
    ['4', '5', 4, 5, 0.8],
    ['2.5', '1', 4, 5, 2.5],
    ['1', '1', 4, 5, 1],
    ['4', '', 4, 5, 0.8],
    ['', '5', 5, 4, 1.25],
    ['0', '5', 4, 5, 0.8],
    ['-4', '5', 4, 5, 0.8],
    ['0', '4', 5, 4, 1.25],
    ['3', '', 4, 5, 0.8],
    ['4', '0', 5, 4, 1.25],
  ])('fields %j and %j with the default %i:%i give %f', (w, h, defW, defH, ratio) => {
    expect(calculateRatio(field(w), field(h), defW, defH)).toBeCloseTo(ratio, 12);
  });

  it('leaves the fields as they were', () => {
    const width = field('-4');
    const height = field('5');
    calculateRatio(width, height, 4, 5);
    expect([width.value, height.value]).toEqual(['-4', '5']);
  });

  it.each([
    ['12abc', '3', 4],
    ['1e400', '1', 0.8],
    ['1e-300', '1e300', 0.8],
  ])('reads text fields %j : %j as %f', (w, h, ratio) => {
    expect(calculateRatio(field(w, 'text'), field(h, 'text'), 4, 5)).toBeCloseTo(ratio, 12);
  });
});

describe('parseLeadingDecimal', () => {
  it.each([
    ['4', 4], ['2.5', 2.5], ['.5', 0.5], ['5.', 5], ['-4', -4], ['+3', 3], ['1e3', 1000],
    ['  7x', 7], ['12abc', 12], ['1e', 1],
  ])('%j reads as %f', (text, value) => {
    expect(parseLeadingDecimal(text)).toBe(value);
  });

  it.each(['', 'abc', '.', '-', 'Infinity', 'e5'])('%j is not a number', (text) => {
    expect(parseLeadingDecimal(text)).toBeNaN();
  });
});
