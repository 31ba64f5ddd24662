// Deflate symbols of filtered image rows, a pixel (four bytes) at a time. A pixel whose four
// filtered bytes occurred as a pixel within the window before becomes a match to its last such
// place, extended pixel by pixel while the following ones agree (runs in flat areas are matches
// at short distances); any other pixel is four literals. On photographs a few hundred pixel
// values make up most of the rows, so most pixels are matches, and there is one table lookup per
// pixel instead of a search. The symbols go to a token list and are counted for the block's codes.
import { distanceCode, distanceExtraBits, lengthCode, lengthExtraBits, MAX_LENGTH, WINDOW } from './lengthDistance';

// Tokens (u32): a literal byte is LITERAL_BYTE | byte; a literal pixel is LITERAL_PIXEL followed
// by its four bytes as one word; a match is (distance - 1) << 16 | distance code << 9 | length.
export const LITERAL_BYTE: u32 = 0x80000000;
export const LITERAL_PIXEL: u32 = 0;

export const LITERAL_LENGTH_SYMBOLS = 286;
export const END_OF_BLOCK = 256;
// Symbol frequencies of the block under way (u32 each), and the extra bits of its matches.
export const LITERAL_FREQUENCIES = memory.data(288 * 4);
export const DISTANCE_FREQUENCIES = memory.data(32 * 4);
let matchExtraBits: u64 = 0;

const HASH_BITS = 14;
// The last place (address) of each pixel value by its hash; 0 where there is none.
const LAST_PLACE = memory.data(4 << HASH_BITS);
// Whole pixels only: the longest match that is a multiple of four bytes.
const LONGEST_MATCH: usize = MAX_LENGTH & ~3;

// Forgets every earlier place: the rows that follow are coded with no history.
export function forgetPlaces(): void {
  memory.fill(LAST_PLACE, 0, 4 << HASH_BITS);
}

export function startBlock(): void {
  memory.fill(LITERAL_FREQUENCIES, 0, 288 * 4);
  memory.fill(DISTANCE_FREQUENCIES, 0, 32 * 4);
  matchExtraBits = 0;
}

export function blockExtraBits(): u64 {
  return matchExtraBits;
}

// @ts-ignore: decorator
@inline
function count(table: usize, symbol: u32): void {
  const at = table + (<usize>symbol << 2);
  store<u32>(at, load<u32>(at) + 1);
}

// Appends the tokens of one filtered row (its filter-type byte at `row`, then `stride` bytes) at
// `tokens` and gives the end of the list. Places are addresses, and every address in use lies
// more than a window above 0, so an empty slot never passes the distance test.
export function rowTokens(row: usize, stride: i32, tokens: usize): usize {
  let out = tokens;
  const filterType = <u32>load<u8>(row);
  store<u32>(out, LITERAL_BYTE | filterType);
  out += 4;
  count(LITERAL_FREQUENCIES, filterType);
  let at = row + 1;
  const end = at + <usize>stride;
  let extraBits: u64 = 0;
  while (at < end) {
    const word = load<u32>(at);
    const slot = LAST_PLACE + (<usize>((word * 0x9e3779b1) >>> (32 - HASH_BITS)) << 2);
    const place = <usize>load<u32>(slot);
    store<u32>(slot, <u32>at);
    if (at - place <= WINDOW && load<u32>(place) == word) {
      const most = min(LONGEST_MATCH, end - at);
      let length: usize = 4;
      while (length < most && load<u32>(place + length) == load<u32>(at + length)) length += 4;
      const distanceLessOne = <u32>(at - place - 1);
      const lengthSymbol = lengthCode(<u32>length);
      const distanceSymbol = distanceCode(distanceLessOne);
      store<u32>(out, (distanceLessOne << 16) | (distanceSymbol << 9) | <u32>length);
      out += 4;
      count(LITERAL_FREQUENCIES, 257 + lengthSymbol);
      count(DISTANCE_FREQUENCIES, distanceSymbol);
      extraBits += <u64>(lengthExtraBits(lengthSymbol) + distanceExtraBits(distanceSymbol));
      at += length;
    } else {
      store<u32>(out, LITERAL_PIXEL);
      store<u32>(out, word, 4);
      out += 8;
      count(LITERAL_FREQUENCIES, word & 0xff);
      count(LITERAL_FREQUENCIES, (word >>> 8) & 0xff);
      count(LITERAL_FREQUENCIES, (word >>> 16) & 0xff);
      count(LITERAL_FREQUENCIES, word >>> 24);
      at += 4;
    }
  }
  matchExtraBits += extraBits;
  return out;
}
