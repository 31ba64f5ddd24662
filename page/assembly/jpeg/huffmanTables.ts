// A JPEG Huffman table (the code counts and symbols of a DHT segment) in the form the scan
// decoder reads fastest: a lookup by the stream's next LOOKUP_BITS bits and, for longer codes,
// the canonical code ranges of each length.
//
// A lookup entry holds the bits to take from the stream (bits 0-7), the symbol (bits 8-15) and,
// when the symbol's value bits fit in the lookup bits after its code, the value itself, sign
// extended (bits 16-31; never 0 for a symbol with value bits, whose value is never 0). The bits
// to take then count the value bits too. 0: the code is longer than LOOKUP_BITS.

export const LOOKUP_BITS: i32 = 11;

export const LOOKUP: usize = 0; // i32[1 << LOOKUP_BITS]
export const MAX_CODE: usize = 8192; // i32[17], by code length: the largest code, -1 for none
export const VALUE_OFFSET: usize = 8260; // i32[17], by code length: code + offset = symbol index
export const SYMBOLS: usize = 8328; // u8[256]
export const TABLE_SIZE: usize = 8592;

// What a DHT segment holds, as the caller writes it before building a table.
export const INPUT_COUNTS: usize = 0; // u8[16], codes of each length 1..16
export const INPUT_SYMBOLS: usize = 16; // u8[256]
export const INPUT_SIZE: usize = 272;

// A value's `size` bits as the signed number they stand for.
// @ts-ignore: decorator
@inline
export function extend(bits: i32, size: i32): i32 {
  return bits < 1 << (size - 1) ? bits + 1 - (1 << size) : bits;
}

function lookupEntry(symbol: i32, codeLength: i32, followingBits: i32): i32 {
  const size = symbol & 15;
  const withValue = size > 0 && codeLength + size <= LOOKUP_BITS;
  if (!withValue) return (symbol << 8) | codeLength;
  const value = extend((followingBits >> (LOOKUP_BITS - codeLength - size)) & ((1 << size) - 1), size);
  return (value << 16) | (symbol << 8) | (codeLength + size);
}

// Builds the table at `table` from the segment's data at `input`. False for a table that
// libjpeg refuses: more than 256 symbols, a DC symbol above 15, or a code of all one bits (the
// lengths overfill the code space).
export function buildTable(table: usize, input: usize, isDc: bool): bool {
  let total: i32 = 0;
  for (let length = 1; length <= 16; length++) total += load<u8>(input + INPUT_COUNTS + <usize>(length - 1));
  if (total > 256) return false;
  for (let i = 0; i < total; i++) {
    const symbol = load<u8>(input + INPUT_SYMBOLS + <usize>i);
    if (isDc && symbol > 15) return false;
    store<u8>(table + SYMBOLS + <usize>i, symbol);
  }
  memory.fill(table + LOOKUP, 0, <usize>(4 << LOOKUP_BITS));
  let code: i32 = 0;
  let index: i32 = 0;
  for (let length = 1; length <= 16; length++) {
    const count = <i32>load<u8>(input + INPUT_COUNTS + <usize>(length - 1));
    store<i32>(table + VALUE_OFFSET + (<usize>length << 2), index - code);
    for (let i = 0; i < count; i++, code++, index++) {
      if (length > LOOKUP_BITS) continue;
      const symbol = <i32>load<u8>(table + SYMBOLS + <usize>index);
      const first = code << (LOOKUP_BITS - length);
      const last = (code + 1) << (LOOKUP_BITS - length);
      for (let bits = first; bits < last; bits++) {
        store<i32>(table + LOOKUP + (<usize>bits << 2), lookupEntry(symbol, length, bits));
      }
    }
    store<i32>(table + MAX_CODE + (<usize>length << 2), count > 0 ? code - 1 : -1);
    if (code >= 1 << length) return false;
    code <<= 1;
  }
  return true;
}
