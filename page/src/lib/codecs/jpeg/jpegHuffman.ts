// Huffman tables of a JPEG scan in the form its decoder reads fastest: a lookup by the next
// LOOKUP_BITS bits of the stream for the common short codes, canonical code ranges for the
// longer ones.
import { type HuffmanTable, unsupported } from './jpegTables';

export const LOOKUP_BITS = 9;

export interface HuffmanDecoder {
  // By the next LOOKUP_BITS bits: symbol << 8 | code length, or 0 when the code is longer.
  lookup: Int32Array;
  // For code lengths 1..16: the largest code of that length (-1 when there is none) and the
  // offset that turns a code of that length into its index in `symbols`.
  maxCode: Int32Array;
  offset: Int32Array;
  symbols: Uint8Array;
}

// Throws UnsupportedJpeg when the code lengths overflow their code space.
export function buildHuffmanDecoder(table: HuffmanTable): HuffmanDecoder {
  const lookup = new Int32Array(1 << LOOKUP_BITS);
  const maxCode = new Int32Array(17).fill(-1);
  const offset = new Int32Array(17);
  let code = 0;
  let index = 0;
  for (let length = 1; length <= 16; length++) {
    const count = table.counts[length - 1];
    if (count > 0) {
      offset[length] = index - code;
      for (let i = 0; i < count; i++, code++, index++) {
        if (length <= LOOKUP_BITS) {
          const shift = LOOKUP_BITS - length;
          lookup.fill((table.symbols[index] << 8) | length, code << shift, (code + 1) << shift);
        }
      }
      maxCode[length] = code - 1;
    }
    if (code > 1 << length) unsupported();
    code <<= 1;
  }
  return { lookup, maxCode, offset, symbols: table.symbols };
}

// Coefficients in a block: the end-of-block code steps to the end.
const BLOCK_LENGTH = 64;

// Bits that the AC stepping table is indexed by.
export const STEP_BITS = 12;

// The symbol and length of the code at the top of the `available` low bits of `bits`, or null
// when no code of at most that length is there.
function codeAt(decoder: HuffmanDecoder, bits: number, available: number): { symbol: number; length: number } | null {
  for (let length = 1; length <= available; length++) {
    const code = bits >>> (available - length);
    if (code <= decoder.maxCode[length]) return { symbol: decoder.symbols[decoder.offset[length] + code], length };
  }
  return null;
}

// Bits that an AC symbol's code and value take together, and the coefficients it covers.
const acStep = (symbol: number, length: number) => ({
  bits: length + (symbol & 15),
  coefficients: symbol === 0 ? BLOCK_LENGTH : (symbol >> 4) + 1,
});

// For AC tables, whose coefficient values the block averages do not need: by the next STEP_BITS
// bits of the stream, the step of the first symbol there (bits in bits 0-4, coefficients
// covered in bits 5-11) and of it together with the next symbol when that one's code is in
// those bits too (bits 12-16 and 17-23; else the first step again). 0 when the first code is
// longer than STEP_BITS.
export function acStepTable(decoder: HuffmanDecoder): Int32Array {
  const table = new Int32Array(1 << STEP_BITS);
  for (let bits = 0; bits < table.length; bits++) {
    const first = codeAt(decoder, bits, STEP_BITS);
    if (!first) continue;
    const step = acStep(first.symbol, first.length);
    let both = step;
    const rest = STEP_BITS - step.bits;
    const second = first.symbol !== 0 && rest > 0 ? codeAt(decoder, bits & ((1 << rest) - 1), rest) : null;
    if (second) {
      const next = acStep(second.symbol, second.length);
      both = { bits: step.bits + next.bits, coefficients: step.coefficients + next.coefficients };
    }
    table[bits] = step.bits | (step.coefficients << 5) | (both.bits << 12) | (both.coefficients << 17);
  }
  return table;
}
