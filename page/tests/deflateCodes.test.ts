// @vitest-environment node
// The building blocks of the PNG encoder: Huffman code lengths and codes, Adler-32, CRC-32.
import { describe, expect, it } from 'vitest';
import { adler32, adler32Combine } from '../src/lib/codecs/png/adler32';
import { crc32 } from '../src/lib/codecs/png/crc32';
import { canonicalCodes, codeLengths } from '../src/lib/codecs/png/huffmanCode';

const text = (value: string) => new TextEncoder().encode(value);
const kraftSum = (lengths: Uint8Array) => [...lengths].reduce((sum, length) => sum + (length ? 2 ** -length : 0), 0);

describe('codeLengths', () => {
  it.each([
    ['the optimal code when the limit does not bind', [1, 1, 2, 4], 15, [3, 3, 2, 1]],
    ['equal weights', [5, 5, 5, 5], 15, [2, 2, 2, 2]],
    ['one used symbol', [0, 7, 0], 15, [0, 1, 0]],
    ['no used symbol', [0, 0], 15, [0, 0]],
  ])('gives %s', (_case, frequencies, limit, expected) => {
    expect([...codeLengths(frequencies, limit)]).toEqual(expected);
  });

  it('cuts skewed weights to the limit as a complete code close to the best one', () => {
    // Unlimited: 7, 7, 6, 5, 4, 3, 2, 1. The best code within 4 bits (package-merge) costs 135.
    const frequencies = [1, 1, 2, 3, 5, 8, 13, 21];
    const lengths = codeLengths(frequencies, 4);
    expect(Math.max(...lengths)).toBe(4);
    expect(kraftSum(lengths)).toBe(1);
    const cost = frequencies.reduce((sum, f, i) => sum + f * lengths[i], 0);
    expect(cost).toBeGreaterThanOrEqual(135);
    expect(cost).toBeLessThanOrEqual(135 * 1.05);
  });

  it('keeps Fibonacci weights over 286 symbols within 15 bits as a complete code', () => {
    const frequencies = Array.from({ length: 286 }, (_, i) => (i < 40 ? Math.round(1.618 ** i) : 1));
    const lengths = codeLengths(frequencies, 15);
    expect(Math.max(...lengths)).toBe(15);
    expect(kraftSum(lengths)).toBeCloseTo(1, 12);
  });
});

describe('canonicalCodes', () => {
  it('gives the codes of RFC 1951 3.2.2, bit-reversed', () => {
    const lengths = Uint8Array.from([3, 3, 3, 3, 3, 2, 4, 4]);
    const reverse = (code: number, bits: number) => parseInt(code.toString(2).padStart(bits, '0').split('').reverse().join(''), 2);
    const codes = [...canonicalCodes(lengths)].map((code, i) => reverse(code, lengths[i]).toString(2).padStart(lengths[i], '0'));
    expect(codes).toEqual(['010', '011', '100', '101', '110', '00', '1110', '1111']);
  });
});

describe('checksums', () => {
  it('gives the known Adler-32 and CRC-32 values', () => {
    expect(adler32(text('Wikipedia'))).toBe(0x11e60398);
    expect(crc32(text('123456789'))).toBe(0xcbf43926);
    expect(crc32(new Uint8Array(0))).toBe(0);
    expect(adler32(new Uint8Array(0))).toBe(1);
  });

  it('continues a CRC-32 over a second piece', () => {
    const data = text('IDAT and some bytes that follow');
    expect(crc32(data, 4, data.length, crc32(data, 0, 4))).toBe(crc32(data));
  });

  it.each([0, 1, 5551, 5552, 70000, 139999, 140000])('combines Adler-32 of two pieces split at %i', (split) => {
    const data = Uint8Array.from({ length: 140000 }, (_, i) => (i * 7919) % 251);
    const whole = adler32(data);
    const first = adler32(data, 0, split);
    const second = adler32(data, split);
    expect(adler32Combine(first, second, data.length - split)).toBe(whole);
    expect(adler32(data, split, data.length, first)).toBe(whole);
  });
});
