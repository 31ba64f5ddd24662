// @vitest-environment node
// The building blocks of the PNG encoder: Huffman code lengths and codes (in the coder's
// WebAssembly, assembly/png/huffman.ts), Adler-32, CRC-32.
import { describe, expect, it } from 'vitest';
import huffmanBytes from '../assembly/png/huffman.ts?wasm';
import { adler32, adler32Combine } from '../src/lib/codecs/png/adler32';
import { crc32 } from '../src/lib/codecs/png/crc32';

interface HuffmanExports {
  memory: WebAssembly.Memory;
  codeLengths(frequencies: number, n: number, limit: number, lengths: number): void;
  canonicalCodes(lengths: number, n: number, codes: number): void;
}

const huffman = new WebAssembly.Instance(new WebAssembly.Module(huffmanBytes as BufferSource), {}).exports as unknown as HuffmanExports;
// Free memory for the arguments: a page past the module's own.
const scratch = huffman.memory.grow(1) * 65536;

function codeLengths(frequencies: ArrayLike<number>, limit: number): Uint8Array {
  new Uint32Array(huffman.memory.buffer, scratch, frequencies.length).set(Array.from(frequencies));
  const lengthsAt = scratch + 4 * frequencies.length;
  huffman.codeLengths(scratch, frequencies.length, limit, lengthsAt);
  return new Uint8Array(huffman.memory.buffer, lengthsAt, frequencies.length).slice();
}

function canonicalCodes(lengths: Uint8Array): Uint16Array {
  new Uint8Array(huffman.memory.buffer, scratch, lengths.length).set(lengths);
  const codesAt = scratch + 2 * Math.ceil(lengths.length / 2) + 2;
  huffman.canonicalCodes(scratch, lengths.length, codesAt);
  return new Uint16Array(huffman.memory.buffer, codesAt, lengths.length).slice();
}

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
