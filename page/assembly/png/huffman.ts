// Length-limited Huffman codes for deflate: optimal code lengths by the in-place method of
// Moffat and Katajainen ("In-place calculation of minimum-redundancy codes", 1995), brought
// within the length limit by moving codes down the tree until the code is complete again (as
// miniz does), and the canonical codes for those lengths (RFC 1951, 3.2.2), bit-reversed because
// deflate sends Huffman codes starting from their first bit.

const MAX_SYMBOLS = 320;
const MAX_BITS = 32;
// Used symbols sorted by frequency (frequency << 16 | symbol), then their weights / lengths.
const SORTED = memory.data(MAX_SYMBOLS * 8);
const WORK = memory.data(MAX_SYMBOLS * 4);
const COUNT_PER_LENGTH = memory.data(MAX_BITS * 4 + 4);
const NEXT_CODE = memory.data(MAX_BITS * 4 + 4);

// @ts-ignore: decorator
@inline
function work(i: i32): u32 {
  return load<u32>(WORK + (<usize>i << 2));
}

// @ts-ignore: decorator
@inline
function setWork(i: i32, value: u32): void {
  store<u32>(WORK + (<usize>i << 2), value);
}

// Turns the n weights of WORK, sorted in ascending order, into code lengths, in place.
function minimumRedundancy(n: i32): void {
  setWork(0, work(0) + work(1));
  let root = 0;
  let leaf = 2;
  for (let next = 1; next < n - 1; next++) {
    if (leaf >= n || work(root) < work(leaf)) {
      setWork(next, work(root));
      setWork(root++, next);
    } else {
      setWork(next, work(leaf++));
    }
    if (leaf >= n || (root < next && work(root) < work(leaf))) {
      setWork(next, work(next) + work(root));
      setWork(root++, next);
    } else {
      setWork(next, work(next) + work(leaf++));
    }
  }
  setWork(n - 2, 0);
  for (let next = n - 3; next >= 0; next--) setWork(next, work(work(next)) + 1);
  let available = 1;
  let used = 0;
  let depth: u32 = 0;
  let parent = n - 2;
  let next = n - 1;
  while (available > 0) {
    while (parent >= 0 && work(parent) == depth) {
      used++;
      parent--;
    }
    while (available > used) {
      setWork(next--, depth);
      available--;
    }
    available = 2 * used;
    depth++;
    used = 0;
  }
}

// @ts-ignore: decorator
@inline
function countOf(length: i32): i32 {
  return load<i32>(COUNT_PER_LENGTH + (<usize>length << 2));
}

// @ts-ignore: decorator
@inline
function setCount(length: i32, value: i32): void {
  store<i32>(COUNT_PER_LENGTH + (<usize>length << 2), value);
}

// Brings the number of codes per length within `limit` bits, keeping the code complete: too
// long codes are cut to the limit, then codes move down a level until the Kraft sum is one.
function limitLengths(limit: i32): void {
  for (let length = limit + 1; length < MAX_BITS; length++) {
    setCount(limit, countOf(limit) + countOf(length));
    setCount(length, 0);
  }
  let total: u64 = 0;
  for (let length = limit; length > 0; length--) total += <u64>countOf(length) << <u64>(limit - length);
  const complete: u64 = 1 << <u64>limit;
  while (total > complete) {
    setCount(limit, countOf(limit) - 1);
    for (let length = limit - 1; length > 0; length--) {
      if (countOf(length) > 0) {
        setCount(length, countOf(length) - 1);
        setCount(length + 1, countOf(length + 1) + 2);
        break;
      }
    }
    total--;
  }
}

// Code lengths (u8, 0 for symbols of frequency 0) for the `n` frequencies (u32) at
// `frequencies`, none longer than `limit` bits: optimal when the limit does not bind, nearly so
// when it does. A single used symbol gets length 1. 2^limit must be at least the number of used
// symbols, and n at most 320.
export function codeLengths(frequencies: usize, n: i32, limit: i32, lengths: usize): void {
  memory.fill(lengths, 0, <usize>n);
  let used = 0;
  for (let symbol = 0; symbol < n; symbol++) {
    const frequency = load<u32>(frequencies + (<usize>symbol << 2));
    if (frequency == 0) continue;
    // Insertion into the sorted list: frequency first, then symbol.
    const key = (<u64>frequency << 16) | <u64>symbol;
    let at = used++;
    while (at > 0 && load<u64>(SORTED + (<usize>(at - 1) << 3)) > key) {
      store<u64>(SORTED + (<usize>at << 3), load<u64>(SORTED + (<usize>(at - 1) << 3)));
      at--;
    }
    store<u64>(SORTED + (<usize>at << 3), key);
  }
  if (used == 0) return;
  if (used == 1) {
    store<u8>(lengths + <usize>(load<u64>(SORTED) & 0xffff), 1);
    return;
  }
  for (let i = 0; i < used; i++) setWork(i, <u32>(load<u64>(SORTED + (<usize>i << 3)) >>> 16));
  minimumRedundancy(used);
  memory.fill(COUNT_PER_LENGTH, 0, MAX_BITS * 4 + 4);
  for (let i = 0; i < used; i++) {
    const length = <i32>work(i);
    setCount(min(length, MAX_BITS - 1), countOf(min(length, MAX_BITS - 1)) + 1);
  }
  limitLengths(limit);
  // The most frequent symbols (at the end of the sorted list) take the shortest codes.
  let next = used;
  for (let length = 1; length <= limit; length++) {
    for (let k = countOf(length); k > 0; k--) {
      next--;
      store<u8>(lengths + <usize>(load<u64>(SORTED + (<usize>next << 3)) & 0xffff), <u8>length);
    }
  }
}

function reverseBits(value: u32, bits: i32): u32 {
  let reversed: u32 = 0;
  for (let i = 0; i < bits; i++) {
    reversed = (reversed << 1) | (value & 1);
    value >>>= 1;
  }
  return reversed;
}

// The canonical codes (u16) of the `n` code lengths (u8) at `lengths`, each bit-reversed for an
// LSB-first bit stream.
export function canonicalCodes(lengths: usize, n: i32, codes: usize): void {
  memory.fill(COUNT_PER_LENGTH, 0, MAX_BITS * 4 + 4);
  for (let symbol = 0; symbol < n; symbol++) {
    const length = <i32>load<u8>(lengths + <usize>symbol);
    if (length > 0) setCount(length, countOf(length) + 1);
  }
  let code: u32 = 0;
  for (let bits = 1; bits < MAX_BITS; bits++) {
    code = (code + <u32>countOf(bits - 1)) << 1;
    store<u32>(NEXT_CODE + (<usize>bits << 2), code);
  }
  for (let symbol = 0; symbol < n; symbol++) {
    const length = <i32>load<u8>(lengths + <usize>symbol);
    if (length == 0) {
      store<u16>(codes + (<usize>symbol << 1), 0);
      continue;
    }
    const slot = NEXT_CODE + (<usize>length << 2);
    const next = load<u32>(slot);
    store<u32>(slot, next + 1);
    store<u16>(codes + (<usize>symbol << 1), <u16>reverseBits(next, length));
  }
}
