// Adler-32 (RFC 1950), the checksum that closes a zlib stream, and the combination of the
// checksums of two pieces into the checksum of the whole.

const BASE = 65521;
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
