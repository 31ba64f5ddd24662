// Deflate's match lengths and distances (RFC 1951, 3.2.5): their symbols, extra bits and the
// first length or distance of each symbol.

export const LENGTH_SYMBOLS = 29;
export const DISTANCE_SYMBOLS = 30;
export const MAX_LENGTH = 258;
export const WINDOW: usize = 32768;

const LENGTH_CODE = memory.data(MAX_LENGTH + 1); // u8 per length: its code, 0 to 28 (symbol 257 + code)
const LENGTH_BASE = memory.data(LENGTH_SYMBOLS * 2); // u16
const LENGTH_EXTRA = memory.data(LENGTH_SYMBOLS); // u8
const DISTANCE_BASE = memory.data(DISTANCE_SYMBOLS * 2); // u16
const DISTANCE_EXTRA = memory.data(DISTANCE_SYMBOLS); // u8
// Distance codes by distance - 1: directly below 256, by (distance - 1) >> 7 from 256 on.
const DISTANCE_CODE = memory.data(512); // u8

function makeTables(): void {
  let length = 3;
  for (let code = 0; code < LENGTH_SYMBOLS; code++) {
    const extra = code < 8 || code == 28 ? 0 : (code - 4) >> 2;
    const base = code == 28 ? MAX_LENGTH : length;
    store<u16>(LENGTH_BASE + (<usize>code << 1), <u16>base);
    store<u8>(LENGTH_EXTRA + <usize>code, <u8>extra);
    if (code < 28) {
      for (let k = 0; k < 1 << extra; k++) store<u8>(LENGTH_CODE + <usize>(length++), <u8>code);
    }
  }
  store<u8>(LENGTH_CODE + MAX_LENGTH, 28);
  let distance = 1;
  for (let code = 0; code < DISTANCE_SYMBOLS; code++) {
    const extra = code < 4 ? 0 : (code - 2) >> 1;
    store<u16>(DISTANCE_BASE + (<usize>code << 1), <u16>distance);
    store<u8>(DISTANCE_EXTRA + <usize>code, <u8>extra);
    for (let k = 0; k < 1 << extra; k++) {
      const d = distance - 1;
      if (d < 256) store<u8>(DISTANCE_CODE + <usize>d, <u8>code);
      else if ((d & 127) == 0) store<u8>(DISTANCE_CODE + 256 + <usize>(d >> 7), <u8>code);
      distance++;
    }
  }
}
makeTables();

// @ts-ignore: decorator
@inline
export function lengthCode(length: u32): u32 {
  return load<u8>(LENGTH_CODE + <usize>length);
}

// @ts-ignore: decorator
@inline
export function lengthBase(code: u32): u32 {
  return load<u16>(LENGTH_BASE + (<usize>code << 1));
}

// @ts-ignore: decorator
@inline
export function lengthExtraBits(code: u32): u32 {
  return load<u8>(LENGTH_EXTRA + <usize>code);
}

// The code of the distance `distance - 1`.
// @ts-ignore: decorator
@inline
export function distanceCode(distanceLessOne: u32): u32 {
  return distanceLessOne < 256
    ? load<u8>(DISTANCE_CODE + <usize>distanceLessOne)
    : load<u8>(DISTANCE_CODE + 256 + <usize>(distanceLessOne >> 7));
}

// @ts-ignore: decorator
@inline
export function distanceBase(code: u32): u32 {
  return load<u16>(DISTANCE_BASE + (<usize>code << 1));
}

// @ts-ignore: decorator
@inline
export function distanceExtraBits(code: u32): u32 {
  return load<u8>(DISTANCE_EXTRA + <usize>code);
}
