// Adler-32 (RFC 1950), the checksum that closes a zlib stream, and the combination of the
// checksums of two pieces into the checksum of the whole.

export const ADLER_BASE = 65521;
const BASE = ADLER_BASE;
// The most bytes before the sums must be reduced to stay exact in 32 bits.
const NMAX = 5552;

// Continues `adler` (1 to start) over bytes[start, end).
export function adler32(bytes: Uint8Array, start = 0, end = bytes.length, adler = 1): number {
  let a = adler & 0xffff;
  let b = adler >>> 16;
  let i = start;
  while (i < end) {
    const stop = Math.min(end, i + NMAX);
    for (; i < stop; i++) {
      a += bytes[i];
      b += a;
    }
    a %= BASE;
    b %= BASE;
  }
  return ((b << 16) | a) >>> 0;
}

// The Adler-32 of A followed by B, from that of A, that of B and B's length.
export function adler32Combine(adlerA: number, adlerB: number, lengthB: number): number {
  const rem = lengthB % BASE;
  const a1 = adlerA & 0xffff;
  const b1 = adlerA >>> 16;
  const a2 = adlerB & 0xffff;
  const b2 = adlerB >>> 16;
  const a = (a1 + a2 + BASE - 1) % BASE;
  const b = (((rem * a1) % BASE) + b1 + b2 + BASE - rem) % BASE;
  return ((b << 16) | a) >>> 0;
}

// Where each byte of a four-byte word lies, by its place in memory: words are read in the
// platform's byte order.
const LITTLE_ENDIAN = new Uint8Array(Uint32Array.of(1).buffer)[0] === 1;
export const BYTE_SHIFTS: readonly [number, number, number, number] = LITTLE_ENDIAN ? [0, 8, 16, 24] : [24, 16, 8, 0];
// Words (four bytes each) before the sums must be reduced, for code that sums words.
export const ADLER_WORDS = NMAX >> 2;
