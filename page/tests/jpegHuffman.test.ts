import { describe, expect, it } from 'vitest';
import { acStepTable, buildHuffmanDecoder, STEP_BITS } from '../src/lib/codecs/jpeg/jpegHuffman';

// Codes: 00 end of block, 01 one coefficient with a 1-bit value, 100 a zero and a coefficient
// with a 1-bit value. 101 and 11 are no codes.
const decoder = buildHuffmanDecoder({
  counts: Uint8Array.from([0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
  symbols: Uint8Array.from([0x00, 0x01, 0x11]),
});
const table = acStepTable(decoder);

const entry = (bits: string) => table[parseInt(bits.padEnd(STEP_BITS, '0'), 2)];
const step = (first: [number, number], both: [number, number]) => first[0] | (first[1] << 5) | (both[0] << 12) | (both[1] << 17);

describe('acStepTable', () => {
  it.each([
    ['end of block: never paired with what follows', '00' + '01', step([2, 64], [2, 64])],
    ['a coefficient, then the end of block', '01' + '1' + '00', step([3, 1], [5, 65])],
    ['a coefficient, then a zero and a coefficient', '01' + '0' + '100' + '1', step([3, 1], [7, 3])],
    ['a zero and a coefficient, then nothing that is a code', '100' + '1' + '11', step([4, 2], [4, 2])],
    ['no code in the first bits', '11', 0],
  ])('%s', (_case, bits, expected) => {
    expect(entry(bits)).toBe(expected);
  });

  it('pairs only a second code that lies wholly within the bits looked at', () => {
    // 01 is a coefficient with a 9-bit value: 11 bits, which leave 1 bit for the next code.
    const wide = acStepTable(
      buildHuffmanDecoder({ counts: Uint8Array.from([0, 2, ...new Array(14).fill(0)]), symbols: Uint8Array.from([0x00, 0x09]) }),
    );
    expect(wide[parseInt('01' + '101010101' + '0', 2)]).toBe(step([11, 1], [11, 1]));
  });

  it('refuses code lengths that overflow their code space', () => {
    expect(() => buildHuffmanDecoder({ counts: Uint8Array.from([3, ...new Array(15).fill(0)]), symbols: Uint8Array.from([1, 2, 3]) })).toThrow();
  });
});
