// An LSB-first bit stream, as deflate writes its data: up to 56 bits are added between two
// flushes, and a flush writes eight bytes at once and keeps fewer than eight bits pending. The
// hot loop of deflateBlock takes the state into locals and puts it back.

export let at: usize = 0;
export let pending: u64 = 0;
export let pendingBits: u32 = 0;

export function startAt(address: usize): void {
  at = address;
  pending = 0;
  pendingBits = 0;
}

export function restore(address: usize, bits: u64, count: u32): void {
  at = address;
  pending = bits;
  pendingBits = count;
}

// Adds the `count` low bits of `value` (at most 56 bits with those pending) and flushes.
export function put(value: u64, count: u32): void {
  pending |= value << <u64>pendingBits;
  pendingBits += count;
  store<u64>(at, pending);
  at += <usize>(pendingBits >> 3);
  pending >>= <u64>(pendingBits & 56);
  pendingBits &= 7;
}

// Pads with zero bits to the next byte boundary.
export function alignToByte(): void {
  if (pendingBits > 0) {
    store<u8>(at, <u8>pending);
    at += 1;
  }
  pending = 0;
  pendingBits = 0;
}

// Copies `length` bytes; the stream must be at a byte boundary.
export function copyBytes(from: usize, length: usize): void {
  memory.copy(at, from, length);
  at += length;
}
