// Adler-32 (RFC 1950) sixteen bytes at a time: per run of vectors, the byte sums and the sums
// weighted by their distance from the run's end are kept in lanes and reduced once per run.

const BASE: u64 = 65521;
// Vectors per run: the lanes stay far below 2^31 (the sum of earlier byte sums grows with the
// square of the run).
const RUN_VECTORS: i32 = 1024;
const WEIGHTS_LOW = i16x8(16, 15, 14, 13, 12, 11, 10, 9);
const WEIGHTS_HIGH = i16x8(8, 7, 6, 5, 4, 3, 2, 1);

// @ts-ignore: decorator
@inline
function laneSum(v: v128): u64 {
  return <u64>(<u32>i32x4.extract_lane(v, 0)) + <u64>(<u32>i32x4.extract_lane(v, 1)) +
    <u64>(<u32>i32x4.extract_lane(v, 2)) + <u64>(<u32>i32x4.extract_lane(v, 3));
}

// Continues `adler` (1 to start) over `length` bytes at `data`.
export function adler32(data: usize, length: i32, adler: u32): u32 {
  let a = <u64>(adler & 0xffff);
  let b = <u64>(adler >>> 16);
  let at = data;
  let left = length;
  while (left >= 16) {
    const vectors = min(left >> 4, RUN_VECTORS);
    let sums = i32x4.splat(0);
    let earlierSums = i32x4.splat(0);
    let weighted = i32x4.splat(0);
    for (let k = 0; k < vectors; k++) {
      const bytes = v128.load(at);
      earlierSums = i32x4.add(earlierSums, sums);
      sums = i32x4.add(sums, i32x4.extadd_pairwise_i16x8_u(i16x8.extadd_pairwise_i8x16_u(bytes)));
      const low = i32x4.dot_i16x8_s(i16x8.extend_low_i8x16_u(bytes), WEIGHTS_LOW);
      const high = i32x4.dot_i16x8_s(i16x8.extend_high_i8x16_u(bytes), WEIGHTS_HIGH);
      weighted = i32x4.add(weighted, i32x4.add(low, high));
      at += 16;
    }
    b = (b + a * <u64>(vectors << 4) + (laneSum(earlierSums) << 4) + laneSum(weighted)) % BASE;
    a = (a + laneSum(sums)) % BASE;
    left -= vectors << 4;
  }
  for (; left > 0; left--) {
    a += <u64>load<u8>(at++);
    b += a;
  }
  return <u32>((b % BASE) << 16 | (a % BASE));
}
