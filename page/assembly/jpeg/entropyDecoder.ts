// The Huffman-coded data of a sequential JPEG scan: a bit reader that treats stuffed bytes,
// fill bytes and markers as libjpeg does, and the decoding of one block's coefficients.
import { LOOKUP, LOOKUP_BITS, MAX_CODE, SYMBOLS, VALUE_OFFSET, extend } from './huffmanTables';

const LOOKUP_MASK: u64 = (1 << LOOKUP_BITS) - 1;

// Zigzag position -> position in the block (row by row); positions past the end stand for the
// last one, as in libjpeg, so that a run past the block's end lands there.
const NATURAL_ORDER = memory.data<u8>([
  0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
  63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
]);

export const CORRUPT: i32 = -1;

// The file in memory and where the reader stands in it. The low `bits` bits of `acc` are the
// stream's next bits; past a marker (or the end of the file) the stream goes on with zero bits,
// `zeros` of which were fed in.
let data: usize = 0;
let end: i32 = 0;
let pos: i32 = 0;
let acc: u64 = 0;
let bits: i32 = 0;
let zeros: i32 = 0;
let atMarker: bool = false;
// The DC predictions of the components.
let prediction0: i32 = 0;
let prediction1: i32 = 0;
let prediction2: i32 = 0;

// Starts reading the scan data at `data + start`, `length` bytes of file at `data`.
export function beginScanData(file: usize, length: i32, start: i32): void {
  data = file;
  end = length;
  startInterval(start);
}

function startInterval(at: i32): void {
  pos = at;
  acc = 0;
  bits = 0;
  zeros = 0;
  atMarker = false;
  prediction0 = 0;
  prediction1 = 0;
  prediction2 = 0;
}

// Whether the data read so far was all there: false once a decoded code took bits from past
// a marker or the end of the file.
export function dataHeld(): bool {
  return zeros <= bits;
}

// Byte by byte until more than 56 bits are there. 0xFF 0x00 is a 0xFF data byte, and so is
// 0xFF 0xFF ... 0x00 (libjpeg takes the extra 0xFF bytes as fill); 0xFF before anything else
// is a marker, where the data stops.
// @ts-ignore: decorator
@inline
function refillSlowly(): void {
  while (bits <= 56) {
    let byte: u64 = 0;
    if (!atMarker) {
      if (pos >= end) {
        atMarker = true;
      } else {
        byte = <u64>load<u8>(data + <usize>pos);
        if (byte != 0xff) {
          pos++;
        } else {
          let next = pos + 1;
          while (next < end && load<u8>(data + <usize>next) == 0xff) next++;
          if (next < end && load<u8>(data + <usize>next) == 0) pos = next + 1;
          else atMarker = true;
        }
      }
      if (atMarker) byte = 0;
    }
    if (atMarker) zeros += 8;
    acc = (acc << 8) | byte;
    bits += 8;
  }
}

// Makes at least 32 bits available: four bytes at once when none of them is 0xFF.
// @ts-ignore: decorator
@inline
function refill(): void {
  if (pos + 4 <= end && !atMarker) {
    const word = load<u32>(data + <usize>pos);
    const inverted = ~word;
    if (((inverted - 0x01010101) & ~inverted & 0x80808080) == 0) {
      acc = (acc << 32) | <u64>bswap<u32>(word);
      bits += 32;
      pos += 4;
      return;
    }
  }
  refillSlowly();
}

// The symbol << 8 | length of a code longer than the lookup's, or CORRUPT when no code of at
// most 16 bits matches. Needs 16 bits available.
function longCode(table: usize): i32 {
  for (let length: i32 = LOOKUP_BITS + 1; length <= 16; length++) {
    const code = <i32>((acc >>> <u64>(bits - length)) & <u64>((1 << length) - 1));
    if (code <= load<i32>(table + MAX_CODE + (<usize>length << 2))) {
      const index = load<i32>(table + VALUE_OFFSET + (<usize>length << 2)) + code;
      return (<i32>load<u8>(table + SYMBOLS + <usize>index) << 8) | length;
    }
  }
  return CORRUPT;
}

// The lookup entry (see huffmanTables) of the next code, taken from the stream; CORRUPT when
// there is no such code. Needs 32 bits available.
// @ts-ignore: decorator
@inline
function nextEntry(table: usize): i32 {
  let entry = load<i32>(table + LOOKUP + (<usize>((acc >>> <u64>(bits - LOOKUP_BITS)) & LOOKUP_MASK) << 2));
  if (entry == 0) {
    entry = longCode(table);
    if (entry == CORRUPT) return CORRUPT;
  }
  bits -= entry & 255;
  return entry;
}

// The value of an entry's symbol: from the entry, or the next bits of the stream.
// @ts-ignore: decorator
@inline
function valueOf(entry: i32, size: i32): i32 {
  let value = entry >> 16;
  if (value == 0) {
    bits -= size;
    value = extend(<i32>((acc >>> <u64>bits) & <u64>((1 << size) - 1)), size);
  }
  return value;
}

// Decodes the next block of component `component` into `block` (i16[64] in natural order,
// all zeros before). Gives the zigzag position of the last coefficient written (0: only the
// DC coefficient), or CORRUPT.
export function decodeBlock(block: usize, component: i32, dcTable: usize, acTable: usize): i32 {
  if (bits < 32) refill();
  const dc = nextEntry(dcTable);
  if (dc == CORRUPT) return CORRUPT;
  const dcSize = (dc >> 8) & 15;
  let difference: i32 = 0;
  if (dcSize != 0) difference = valueOf(dc, dcSize);
  let dcValue: i32;
  if (component == 0) dcValue = prediction0 += difference;
  else if (component == 1) dcValue = prediction1 += difference;
  else dcValue = prediction2 += difference;
  store<i16>(block, <i16>dcValue);

  let last: i32 = 0;
  let k: i32 = 1;
  while (k < 64) {
    if (bits < 32) refill();
    const entry = nextEntry(acTable);
    if (entry == CORRUPT) return CORRUPT;
    const symbol = (entry >> 8) & 255;
    const run = symbol >> 4;
    const size = symbol & 15;
    if (size != 0) {
      const value = valueOf(entry, size);
      k += run;
      store<i16>(block + (<usize>load<u8>(NATURAL_ORDER + <usize>k) << 1), <i16>value);
      last = k;
      k++;
    } else {
      // An end of block, or a run of 16 zeros.
      if (run != 15) break;
      k += 16;
    }
  }
  return last;
}

// Moves past the restart marker that should follow the interval just decoded, numbered
// `number` (0..7), and starts the next interval. False when the interval read past its data or
// another marker comes first. Bytes between the data and the marker are skipped, as libjpeg
// does.
export function restart(number: i32): bool {
  if (!dataHeld()) return false;
  let at = pos;
  while (at < end) {
    if (load<u8>(data + <usize>at) != 0xff) {
      at++;
      continue;
    }
    while (at < end && load<u8>(data + <usize>at) == 0xff) at++;
    if (at >= end) return false;
    const marker = <i32>load<u8>(data + <usize>at);
    at++;
    if (marker == 0) continue;
    if (marker != 0xd0 + number) return false;
    startInterval(at);
    return true;
  }
  return false;
}
