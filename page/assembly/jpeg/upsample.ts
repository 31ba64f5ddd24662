// Chroma rows at the luma's size, as libjpeg's "fancy" upsampling makes them (jdsample.c):
// each output sample weighs the nearer input sample 3/4 and the farther one 1/4, with biases
// that alternate so that rounding does not drift one way. A row's first and last samples count
// as their own neighbours outside the row; the caller picks the row above or below (the first
// row is its own row above, the last its own row below).
//
// Rows are read and written 16 samples at a time: buffers have room for that past their end,
// and for one sample before their start.

// Output samples 2i and 2i + 1 from input samples i - 1, i, i + 1 (i16 lanes) as
// (3 * middle + left + leftBias) >> shift and (3 * middle + right + rightBias) >> shift,
// interleaved and stored as 16 bytes at `out`.
// @ts-ignore: decorator
@inline
function storeDoubled(left: v128, middle: v128, right: v128, leftBias: v128, rightBias: v128, shift: u32, out: usize): void {
  const three = i16x8.add(i16x8.add(middle, middle), middle);
  const even = i16x8.shr_u(i16x8.add(i16x8.add(three, left), leftBias), shift);
  const odd = i16x8.shr_u(i16x8.add(i16x8.add(three, right), rightBias), shift);
  v128.store(
    out,
    i8x16.narrow_i16x8_u(i16x8.shuffle(even, odd, 0, 8, 1, 9, 2, 10, 3, 11), i16x8.shuffle(even, odd, 4, 12, 5, 13, 6, 14, 7, 15)),
  );
}

// Twice as wide (h2v1): `width` samples at `row` into 2 * width at `out`. Writes the sample
// before the row and the one after it (the row's own first and last).
export function widenRow(row: usize, width: i32, out: usize): void {
  store<u8>(row - 1, load<u8>(row));
  store<u8>(row + <usize>width, load<u8>(row + <usize>width - 1));
  const leftBias = i16x8.splat(1);
  const rightBias = i16x8.splat(2);
  for (let x: usize = 0; x < <usize>width; x += 8) {
    storeDoubled(
      v128.load8x8_u(row + x - 1),
      v128.load8x8_u(row + x),
      v128.load8x8_u(row + x + 1),
      leftBias,
      rightBias,
      2,
      out + 2 * x,
    );
  }
}

// Twice as wide and from two rows (h2v2): the output row nearest `near`, with `far` the row on
// its other side. `sums` (i16, `width` + 2 entries from one before its address) is scratch.
export function widenBetweenRows(near: usize, far: usize, width: i32, sums: usize, out: usize): void {
  for (let x: usize = 0; x < <usize>width; x += 8) {
    const n = v128.load8x8_u(near + x);
    v128.store(sums + 2 * x, i16x8.add(i16x8.add(i16x8.add(n, n), n), v128.load8x8_u(far + x)));
  }
  store<i16>(sums - 2, load<i16>(sums));
  store<i16>(sums + 2 * <usize>width, load<i16>(sums + 2 * <usize>width - 2));
  const leftBias = i16x8.splat(8);
  const rightBias = i16x8.splat(7);
  for (let x: usize = 0; x < <usize>width; x += 8) {
    storeDoubled(
      v128.load(sums + 2 * x - 2),
      v128.load(sums + 2 * x),
      v128.load(sums + 2 * x + 2),
      leftBias,
      rightBias,
      4,
      out + 2 * x,
    );
  }
}

// From two rows at the same width (h1v2): `bias` is 1 for the upper of the two output rows
// between a pair of input rows (whose far row is above), 2 for the lower.
export function blendRows(near: usize, far: usize, width: i32, bias: i32, out: usize): void {
  const biases = i16x8.splat(<i16>bias);
  for (let x: usize = 0; x < <usize>width; x += 16) {
    const n = v128.load(near + x);
    const f = v128.load(far + x);
    const nl = i16x8.extend_low_i8x16_u(n);
    const nh = i16x8.extend_high_i8x16_u(n);
    const low = i16x8.shr_u(i16x8.add(i16x8.add(i16x8.add(i16x8.add(nl, nl), nl), i16x8.extend_low_i8x16_u(f)), biases), 2);
    const high = i16x8.shr_u(i16x8.add(i16x8.add(i16x8.add(i16x8.add(nh, nh), nh), i16x8.extend_high_i8x16_u(f)), biases), 2);
    v128.store(out + x, i8x16.narrow_i16x8_u(low, high));
  }
}

// Twice as wide by repeating each sample: what libjpeg does instead of the above for rows of
// at most two samples.
export function repeatRow(row: usize, width: i32, out: usize): void {
  for (let x: usize = 0; x < <usize>width; x++) {
    const sample = load<u8>(row + x);
    store<u8>(out + 2 * x, sample);
    store<u8>(out + 2 * x + 1, sample);
  }
}
