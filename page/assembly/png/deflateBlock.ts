// One deflate block (RFC 1951) of the tokens of pixelMatches: Huffman codes fitted to the
// block's symbol counts, sent in the block's header, then the symbols; or the block's bytes as
// stored blocks where that is smaller. Blocks are never final: the file ends the stream.
import * as bits from './bitWriter';
import { canonicalCodes, codeLengths } from './huffman';
import {
  distanceBase, distanceExtraBits, DISTANCE_SYMBOLS, lengthBase, lengthCode, lengthExtraBits, MAX_LENGTH,
} from './lengthDistance';
import {
  blockExtraBits, DISTANCE_FREQUENCIES, END_OF_BLOCK, LITERAL_BYTE, LITERAL_FREQUENCIES, LITERAL_LENGTH_SYMBOLS, LITERAL_PIXEL,
} from './pixelMatches';

// Literal/length codes are kept to 14 bits so that a literal pixel (four codes) and the pending
// bits fit in one 64-bit flush; distances may take deflate's 15.
const LITERAL_LENGTH_LIMIT = 14;
const DISTANCE_LIMIT = 15;
const CODE_LENGTH_LIMIT = 7;
const CODE_LENGTH_SYMBOLS = 19;
const MAX_STORED: usize = 65535;

const LITERAL_LENGTHS = memory.data(288);
const LITERAL_CODES = memory.data(288 * 2);
const DISTANCE_LENGTHS = memory.data(32);
const DISTANCE_CODES = memory.data(32 * 2);
// Per literal byte: code | length << 16.
const LITERAL_ENTRY = memory.data(256 * 4);
// Per match length: its code with its extra bits after it, and their number of bits.
const LENGTH_ENTRY = memory.data((MAX_LENGTH + 1) * 8);
// Per distance symbol: code | length << 16, and the base distance less one.
const DISTANCE_ENTRY = memory.data(32 * 4);

// The header's code lengths, run-length coded: symbol | extra value << 8 | extra bits << 16.
const HEADER_SYMBOLS = memory.data(320 * 4);
const CODE_LENGTH_FREQUENCIES = memory.data(CODE_LENGTH_SYMBOLS * 4);
const CODE_LENGTH_LENGTHS = memory.data(CODE_LENGTH_SYMBOLS);
const CODE_LENGTH_CODES = memory.data(CODE_LENGTH_SYMBOLS * 2);
const ALL_LENGTHS = memory.data(320);
const CODE_LENGTH_ORDER = memory.data<u8>([16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]);

let headerSymbolCount = 0;
let hlit = 0;
let hdist = 0;
let hclen = 0;

// @ts-ignore: decorator
@inline
function frequency(table: usize, symbol: i32): u32 {
  return load<u32>(table + (<usize>symbol << 2));
}

function pushHeaderSymbol(symbol: u32, extra: u32, extraBits: u32): void {
  store<u32>(HEADER_SYMBOLS + (<usize>headerSymbolCount << 2), symbol | (extra << 8) | (extraBits << 16));
  headerSymbolCount++;
}

// Run-length codes the two code-length sequences and fits the code-length code; gives the
// header's size in bits.
function planHeader(): u64 {
  hlit = LITERAL_LENGTH_SYMBOLS;
  while (hlit > 257 && load<u8>(LITERAL_LENGTHS + <usize>(hlit - 1)) == 0) hlit--;
  hdist = DISTANCE_SYMBOLS;
  while (hdist > 1 && load<u8>(DISTANCE_LENGTHS + <usize>(hdist - 1)) == 0) hdist--;
  memory.copy(ALL_LENGTHS, LITERAL_LENGTHS, <usize>hlit);
  memory.copy(ALL_LENGTHS + <usize>hlit, DISTANCE_LENGTHS, <usize>hdist);
  const total = hlit + hdist;
  headerSymbolCount = 0;
  for (let i = 0; i < total; ) {
    const value = <u32>load<u8>(ALL_LENGTHS + <usize>i);
    let run = 1;
    while (i + run < total && <u32>load<u8>(ALL_LENGTHS + <usize>(i + run)) == value) run++;
    if (value == 0 && run >= 3) {
      const take = min(run, 138);
      if (take >= 11) pushHeaderSymbol(18, take - 11, 7);
      else pushHeaderSymbol(17, take - 3, 3);
      i += take;
    } else if (value != 0 && run >= 4) {
      const take = min(run - 1, 6);
      pushHeaderSymbol(value, 0, 0);
      pushHeaderSymbol(16, take - 3, 2);
      i += 1 + take;
    } else {
      pushHeaderSymbol(value, 0, 0);
      i += 1;
    }
  }
  memory.fill(CODE_LENGTH_FREQUENCIES, 0, CODE_LENGTH_SYMBOLS * 4);
  for (let i = 0; i < headerSymbolCount; i++) {
    const symbol = load<u32>(HEADER_SYMBOLS + (<usize>i << 2)) & 0xff;
    const at = CODE_LENGTH_FREQUENCIES + (<usize>symbol << 2);
    store<u32>(at, load<u32>(at) + 1);
  }
  codeLengths(CODE_LENGTH_FREQUENCIES, CODE_LENGTH_SYMBOLS, CODE_LENGTH_LIMIT, CODE_LENGTH_LENGTHS);
  canonicalCodes(CODE_LENGTH_LENGTHS, CODE_LENGTH_SYMBOLS, CODE_LENGTH_CODES);
  hclen = CODE_LENGTH_SYMBOLS;
  while (hclen > 4 && load<u8>(CODE_LENGTH_LENGTHS + <usize>load<u8>(CODE_LENGTH_ORDER + <usize>(hclen - 1))) == 0) hclen--;
  let size: u64 = 5 + 5 + 4 + 3 * <u64>hclen;
  for (let i = 0; i < headerSymbolCount; i++) {
    const entry = load<u32>(HEADER_SYMBOLS + (<usize>i << 2));
    size += <u64>load<u8>(CODE_LENGTH_LENGTHS + <usize>(entry & 0xff)) + <u64>(entry >>> 16);
  }
  return size;
}

function writeHeader(): void {
  bits.put(0b100, 3); // not final, dynamic Huffman codes
  bits.put(<u64>(hlit - 257) | (<u64>(hdist - 1) << 5) | (<u64>(hclen - 4) << 10), 14);
  for (let i = 0; i < hclen; i++) {
    bits.put(<u64>load<u8>(CODE_LENGTH_LENGTHS + <usize>load<u8>(CODE_LENGTH_ORDER + <usize>i)), 3);
  }
  for (let i = 0; i < headerSymbolCount; i++) {
    const entry = load<u32>(HEADER_SYMBOLS + (<usize>i << 2));
    const symbol = <usize>(entry & 0xff);
    bits.put(<u64>load<u16>(CODE_LENGTH_CODES + (symbol << 1)), load<u8>(CODE_LENGTH_LENGTHS + symbol));
    const extraBits = entry >>> 16;
    if (extraBits > 0) bits.put(<u64>((entry >>> 8) & 0xff), extraBits);
  }
}

// Fits the codes to the block's counts and gives the size of its symbols in bits.
function fitCodes(): u64 {
  store<u32>(LITERAL_FREQUENCIES + (END_OF_BLOCK << 2), 1);
  codeLengths(LITERAL_FREQUENCIES, LITERAL_LENGTH_SYMBOLS, LITERAL_LENGTH_LIMIT, LITERAL_LENGTHS);
  let usedDistances = 0;
  for (let s = 0; s < DISTANCE_SYMBOLS; s++) if (frequency(DISTANCE_FREQUENCIES, s) > 0) usedDistances++;
  // A block without matches still sends one distance code (of one bit).
  if (usedDistances == 0) store<u32>(DISTANCE_FREQUENCIES, 1);
  codeLengths(DISTANCE_FREQUENCIES, DISTANCE_SYMBOLS, DISTANCE_LIMIT, DISTANCE_LENGTHS);
  if (usedDistances == 0) store<u32>(DISTANCE_FREQUENCIES, 0);
  canonicalCodes(LITERAL_LENGTHS, LITERAL_LENGTH_SYMBOLS, LITERAL_CODES);
  canonicalCodes(DISTANCE_LENGTHS, DISTANCE_SYMBOLS, DISTANCE_CODES);
  let size = blockExtraBits();
  for (let s = 0; s < LITERAL_LENGTH_SYMBOLS; s++) {
    size += <u64>frequency(LITERAL_FREQUENCIES, s) * <u64>load<u8>(LITERAL_LENGTHS + <usize>s);
  }
  for (let s = 0; s < DISTANCE_SYMBOLS; s++) {
    size += <u64>frequency(DISTANCE_FREQUENCIES, s) * <u64>load<u8>(DISTANCE_LENGTHS + <usize>s);
  }
  return size;
}

function fillEntries(): void {
  for (let s: usize = 0; s < 256; s++) {
    store<u32>(LITERAL_ENTRY + (s << 2), <u32>load<u16>(LITERAL_CODES + (s << 1)) | (<u32>load<u8>(LITERAL_LENGTHS + s) << 16));
  }
  for (let length: u32 = 3; length <= <u32>MAX_LENGTH; length++) {
    const code = lengthCode(length);
    const symbol = <usize>(257 + code);
    const codeBits = <u32>load<u8>(LITERAL_LENGTHS + symbol);
    const value = <u64>load<u16>(LITERAL_CODES + (symbol << 1)) | (<u64>(length - lengthBase(code)) << <u64>codeBits);
    store<u64>(LENGTH_ENTRY + (<usize>length << 3), value | (<u64>(codeBits + lengthExtraBits(code)) << 32));
  }
  for (let s: usize = 0; s < <usize>DISTANCE_SYMBOLS; s++) {
    store<u32>(DISTANCE_ENTRY + (s << 2), <u32>load<u16>(DISTANCE_CODES + (s << 1)) | (<u32>load<u8>(DISTANCE_LENGTHS + s) << 16));
  }
}

// Writes the tokens in [tokens, end) with the fitted codes, then the end-of-block code.
function writeSymbols(tokens: usize, end: usize): void {
  let out = bits.at;
  let pending = bits.pending;
  let pendingBits = <u64>bits.pendingBits;
  let t = tokens;
  while (t < end) {
    const token = load<u32>(t);
    if (token == LITERAL_PIXEL) {
      const word = load<u32>(t, 4);
      t += 8;
      let entry = load<u32>(LITERAL_ENTRY + (<usize>(word & 0xff) << 2));
      pending |= <u64>(entry & 0xffff) << pendingBits;
      pendingBits += <u64>(entry >>> 16);
      entry = load<u32>(LITERAL_ENTRY + (<usize>((word >>> 8) & 0xff) << 2));
      pending |= <u64>(entry & 0xffff) << pendingBits;
      pendingBits += <u64>(entry >>> 16);
      entry = load<u32>(LITERAL_ENTRY + (<usize>((word >>> 16) & 0xff) << 2));
      pending |= <u64>(entry & 0xffff) << pendingBits;
      pendingBits += <u64>(entry >>> 16);
      entry = load<u32>(LITERAL_ENTRY + (<usize>(word >>> 24) << 2));
      pending |= <u64>(entry & 0xffff) << pendingBits;
      pendingBits += <u64>(entry >>> 16);
    } else if (token & LITERAL_BYTE) {
      t += 4;
      const entry = load<u32>(LITERAL_ENTRY + (<usize>(token & 0xff) << 2));
      pending |= <u64>(entry & 0xffff) << pendingBits;
      pendingBits += <u64>(entry >>> 16);
    } else {
      t += 4;
      const length = load<u64>(LENGTH_ENTRY + (<usize>(token & 0x1ff) << 3));
      pending |= (length & 0xffffffff) << pendingBits;
      pendingBits += length >>> 32;
      const distanceLessOne = token >>> 16;
      const symbol = (token >>> 9) & 31;
      const entry = load<u32>(DISTANCE_ENTRY + (<usize>symbol << 2));
      const codeBits = entry >>> 16;
      const extra = distanceLessOne + 1 - distanceBase(symbol);
      pending |= (<u64>(entry & 0xffff) | (<u64>extra << <u64>codeBits)) << pendingBits;
      pendingBits += <u64>(codeBits + distanceExtraBits(symbol));
    }
    store<u64>(out, pending);
    out += <usize>(pendingBits >> 3);
    pending >>= pendingBits & 56;
    pendingBits &= 7;
  }
  bits.restore(out, pending, <u32>pendingBits);
  bits.put(<u64>load<u16>(LITERAL_CODES + (END_OF_BLOCK << 1)), load<u8>(LITERAL_LENGTHS + END_OF_BLOCK));
}

// Stored blocks of the bytes [from, to).
function writeStored(from: usize, to: usize): void {
  let at = from;
  do {
    const length = min(to - at, MAX_STORED);
    bits.put(0b000, 3); // not final, stored
    bits.alignToByte();
    bits.put(<u64>length | (<u64>(~length & 0xffff) << 16), 32);
    bits.copyBytes(at, length);
    at += length;
  } while (at < to);
}

// Writes the block whose tokens are [tokens, end) and whose bytes are [from, to) of the stream.
export function writeBlock(tokens: usize, end: usize, from: usize, to: usize): void {
  const symbolBits = fitCodes();
  const headerBits = planHeader();
  const dynamicBits = 3 + headerBits + symbolBits;
  const bytes = <u64>(to - from);
  const storedBits = 8 * (bytes + 5 * ((bytes + MAX_STORED - 1) / MAX_STORED + 1));
  if (dynamicBits > storedBits) {
    writeStored(from, to);
    return;
  }
  writeHeader();
  fillEntries();
  writeSymbols(tokens, end);
}

// Ends the piece on a byte boundary with an empty stored block, without ending the stream, so
// that pieces coded apart can follow one another.
export function syncFlush(): void {
  bits.put(0b000, 3);
  bits.alignToByte();
  bits.put(0xffff0000, 32);
}
