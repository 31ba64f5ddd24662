// libjpeg's accurate integer inverse DCT (jpeg_idct_islow: 13-bit constants, 2 extra bits
// between the passes, columns first) on eight lanes at once, with the 16-bit steps of
// libjpeg-turbo's SIMD version, which decodes the photos the web view shows: the dequantized
// coefficients and the first pass's results are 16-bit, the products and sums 32-bit, and the
// samples are clamped to 0..255.

const CONST_BITS = 13;
const PASS1_BITS = 2;

const FIX_0_298631336: i32 = 2446;
const FIX_0_390180644: i32 = 3196;
const FIX_0_541196100: i32 = 4433;
const FIX_0_765366865: i32 = 6270;
const FIX_0_899976223: i32 = 7373;
const FIX_1_175875602: i32 = 9633;
const FIX_1_501321110: i32 = 12299;
const FIX_1_847759065: i32 = 15137;
const FIX_1_961570560: i32 = 16069;
const FIX_2_053119869: i32 = 16819;
const FIX_2_562915447: i32 = 20995;
const FIX_3_072711026: i32 = 25172;

// For a dot product of interleaved pairs (a, b): a * first + b * second in each 32-bit lane.
// @ts-ignore: decorator
@inline
function pairConstants(first: i32, second: i32): v128 {
  return i32x4.splat((second << 16) | (first & 0xffff));
}

// @ts-ignore: decorator
@inline
function pairsLow(a: v128, b: v128): v128 {
  return i16x8.shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}

// @ts-ignore: decorator
@inline
function pairsHigh(a: v128, b: v128): v128 {
  return i16x8.shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}

// @ts-ignore: decorator
@inline
function dot(pairs: v128, constants: v128): v128 {
  return i32x4.dot_i16x8_s(pairs, constants);
}

// Where a one-dimensional pass leaves its eight results: each as 32-bit low and high halves.
const RESULTS = memory.data(16 * 16, 16);

// One-dimensional inverse DCT of eight vectors of 16-bit inputs (x0..x7: frequencies 0..7),
// lane by lane, into RESULTS: (result + rounding) >> shift, as 32-bit lanes.
// @ts-ignore: decorator
@inline
function pass(x0: v128, x1: v128, x2: v128, x3: v128, x4: v128, x5: v128, x6: v128, x7: v128, rounding: i32, shift: i32): void {
  // Even part: the rotation of x2 and x6, x0 +- x4 (with the rounding folded in).
  const p26l = pairsLow(x2, x6);
  const p26h = pairsHigh(x2, x6);
  const p04l = pairsLow(x0, x4);
  const p04h = pairsHigh(x0, x4);
  const round = i32x4.splat(rounding);
  const t3l = dot(p26l, pairConstants(FIX_0_541196100 + FIX_0_765366865, FIX_0_541196100));
  const t3h = dot(p26h, pairConstants(FIX_0_541196100 + FIX_0_765366865, FIX_0_541196100));
  const t2l = dot(p26l, pairConstants(FIX_0_541196100, FIX_0_541196100 - FIX_1_847759065));
  const t2h = dot(p26h, pairConstants(FIX_0_541196100, FIX_0_541196100 - FIX_1_847759065));
  const t0l = i32x4.add(dot(p04l, pairConstants(1 << CONST_BITS, 1 << CONST_BITS)), round);
  const t0h = i32x4.add(dot(p04h, pairConstants(1 << CONST_BITS, 1 << CONST_BITS)), round);
  const t1l = i32x4.add(dot(p04l, pairConstants(1 << CONST_BITS, -(1 << CONST_BITS))), round);
  const t1h = i32x4.add(dot(p04h, pairConstants(1 << CONST_BITS, -(1 << CONST_BITS))), round);
  const t10l = i32x4.add(t0l, t3l);
  const t10h = i32x4.add(t0h, t3h);
  const t13l = i32x4.sub(t0l, t3l);
  const t13h = i32x4.sub(t0h, t3h);
  const t11l = i32x4.add(t1l, t2l);
  const t11h = i32x4.add(t1h, t2h);
  const t12l = i32x4.sub(t1l, t2l);
  const t12h = i32x4.sub(t1h, t2h);

  // Odd part: z3 = x7 + x3 and z4 = x5 + x1 share the sqrt(2) * c3 rotation; each output
  // takes two inputs and one of the rotated sums.
  const z3 = i16x8.add(x7, x3);
  const z4 = i16x8.add(x5, x1);
  const p34l = pairsLow(z3, z4);
  const p34h = pairsHigh(z3, z4);
  const r3l = dot(p34l, pairConstants(FIX_1_175875602 - FIX_1_961570560, FIX_1_175875602));
  const r3h = dot(p34h, pairConstants(FIX_1_175875602 - FIX_1_961570560, FIX_1_175875602));
  const r4l = dot(p34l, pairConstants(FIX_1_175875602, FIX_1_175875602 - FIX_0_390180644));
  const r4h = dot(p34h, pairConstants(FIX_1_175875602, FIX_1_175875602 - FIX_0_390180644));
  const p71l = pairsLow(x7, x1);
  const p71h = pairsHigh(x7, x1);
  const p53l = pairsLow(x5, x3);
  const p53h = pairsHigh(x5, x3);
  const o0l = i32x4.add(dot(p71l, pairConstants(FIX_0_298631336 - FIX_0_899976223, -FIX_0_899976223)), r3l);
  const o0h = i32x4.add(dot(p71h, pairConstants(FIX_0_298631336 - FIX_0_899976223, -FIX_0_899976223)), r3h);
  const o3l = i32x4.add(dot(p71l, pairConstants(-FIX_0_899976223, FIX_1_501321110 - FIX_0_899976223)), r4l);
  const o3h = i32x4.add(dot(p71h, pairConstants(-FIX_0_899976223, FIX_1_501321110 - FIX_0_899976223)), r4h);
  const o1l = i32x4.add(dot(p53l, pairConstants(FIX_2_053119869 - FIX_2_562915447, -FIX_2_562915447)), r4l);
  const o1h = i32x4.add(dot(p53h, pairConstants(FIX_2_053119869 - FIX_2_562915447, -FIX_2_562915447)), r4h);
  const o2l = i32x4.add(dot(p53l, pairConstants(-FIX_2_562915447, FIX_3_072711026 - FIX_2_562915447)), r3l);
  const o2h = i32x4.add(dot(p53h, pairConstants(-FIX_2_562915447, FIX_3_072711026 - FIX_2_562915447)), r3h);

  const n = <u32>shift;
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t10l, o3l), n), 0);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t10h, o3h), n), 16);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t11l, o2l), n), 32);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t11h, o2h), n), 48);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t12l, o1l), n), 64);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t12h, o1h), n), 80);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t13l, o0l), n), 96);
  v128.store(RESULTS, i32x4.shr_s(i32x4.add(t13h, o0h), n), 112);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t13l, o0l), n), 128);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t13h, o0h), n), 144);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t12l, o1l), n), 160);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t12h, o1h), n), 176);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t11l, o2l), n), 192);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t11h, o2h), n), 208);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t10l, o3l), n), 224);
  v128.store(RESULTS, i32x4.shr_s(i32x4.sub(t10h, o3h), n), 240);
}

// Result `i` of the last pass, saturated to 16 bits.
// @ts-ignore: decorator
@inline
function result(i: usize): v128 {
  return i16x8.narrow_i32x4_s(v128.load(RESULTS + i * 32), v128.load(RESULTS + i * 32 + 16));
}

// The block's coefficients (i16[64], natural order) times its quantizers (i16[64]) into 8 x 8
// samples at `out`, rows `stride` bytes apart.
export function idctBlock(coefficients: usize, quantizers: usize, out: usize, stride: usize): void {
  // Columns: each vector holds one frequency row, a lane per column.
  pass(
    i16x8.mul(v128.load(coefficients), v128.load(quantizers)),
    i16x8.mul(v128.load(coefficients, 16), v128.load(quantizers, 16)),
    i16x8.mul(v128.load(coefficients, 32), v128.load(quantizers, 32)),
    i16x8.mul(v128.load(coefficients, 48), v128.load(quantizers, 48)),
    i16x8.mul(v128.load(coefficients, 64), v128.load(quantizers, 64)),
    i16x8.mul(v128.load(coefficients, 80), v128.load(quantizers, 80)),
    i16x8.mul(v128.load(coefficients, 96), v128.load(quantizers, 96)),
    i16x8.mul(v128.load(coefficients, 112), v128.load(quantizers, 112)),
    1 << (CONST_BITS - PASS1_BITS - 1),
    CONST_BITS - PASS1_BITS,
  );
  // Rows: transposed, so that each vector holds one horizontal frequency, a lane per row.
  const a0 = result(0);
  const a1 = result(1);
  const a2 = result(2);
  const a3 = result(3);
  const a4 = result(4);
  const a5 = result(5);
  const a6 = result(6);
  const a7 = result(7);
  const b0 = pairsLow(a0, a1);
  const b1 = pairsHigh(a0, a1);
  const b2 = pairsLow(a2, a3);
  const b3 = pairsHigh(a2, a3);
  const b4 = pairsLow(a4, a5);
  const b5 = pairsHigh(a4, a5);
  const b6 = pairsLow(a6, a7);
  const b7 = pairsHigh(a6, a7);
  const c0 = i32x4.shuffle(b0, b2, 0, 4, 1, 5);
  const c1 = i32x4.shuffle(b0, b2, 2, 6, 3, 7);
  const c2 = i32x4.shuffle(b1, b3, 0, 4, 1, 5);
  const c3 = i32x4.shuffle(b1, b3, 2, 6, 3, 7);
  const c4 = i32x4.shuffle(b4, b6, 0, 4, 1, 5);
  const c5 = i32x4.shuffle(b4, b6, 2, 6, 3, 7);
  const c6 = i32x4.shuffle(b5, b7, 0, 4, 1, 5);
  const c7 = i32x4.shuffle(b5, b7, 2, 6, 3, 7);
  // The samples are centred on 128, which the rounding adds.
  const finalShift = CONST_BITS + PASS1_BITS + 3;
  pass(
    i64x2.shuffle(c0, c4, 0, 2),
    i64x2.shuffle(c0, c4, 1, 3),
    i64x2.shuffle(c1, c5, 0, 2),
    i64x2.shuffle(c1, c5, 1, 3),
    i64x2.shuffle(c2, c6, 0, 2),
    i64x2.shuffle(c2, c6, 1, 3),
    i64x2.shuffle(c3, c7, 0, 2),
    i64x2.shuffle(c3, c7, 1, 3),
    (1 << (finalShift - 1)) + (128 << finalShift),
    finalShift,
  );
  // Each result is a column of samples; clamped to bytes and transposed back into rows.
  const s01 = i8x16.narrow_i16x8_u(result(0), result(1));
  const s23 = i8x16.narrow_i16x8_u(result(2), result(3));
  const s45 = i8x16.narrow_i16x8_u(result(4), result(5));
  const s67 = i8x16.narrow_i16x8_u(result(6), result(7));
  const left0 = i8x16.shuffle(s01, s23, 0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27);
  const left4 = i8x16.shuffle(s01, s23, 4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31);
  const right0 = i8x16.shuffle(s45, s67, 0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26, 3, 11, 19, 27);
  const right4 = i8x16.shuffle(s45, s67, 4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31);
  const rows01 = i32x4.shuffle(left0, right0, 0, 4, 1, 5);
  const rows23 = i32x4.shuffle(left0, right0, 2, 6, 3, 7);
  const rows45 = i32x4.shuffle(left4, right4, 0, 4, 1, 5);
  const rows67 = i32x4.shuffle(left4, right4, 2, 6, 3, 7);
  v128.store64_lane(out, rows01, 0);
  v128.store64_lane(out + stride, rows01, 1);
  v128.store64_lane(out + 2 * stride, rows23, 0);
  v128.store64_lane(out + 3 * stride, rows23, 1);
  v128.store64_lane(out + 4 * stride, rows45, 0);
  v128.store64_lane(out + 5 * stride, rows45, 1);
  v128.store64_lane(out + 6 * stride, rows67, 0);
  v128.store64_lane(out + 7 * stride, rows67, 1);
}

// The same for a block whose only coefficient is its DC one: every sample the same.
export function idctDcOnly(dc: i32, quantizer: i32, out: usize, stride: usize): void {
  const dequantized = <i32><i16>(dc * quantizer);
  const first = min(max(dequantized << PASS1_BITS, -32768), 32767);
  const sample = min(max(((first + (1 << (PASS1_BITS + 2))) >> (PASS1_BITS + 3)) + 128, 0), 255);
  const row = i8x16.splat(<i8>sample);
  for (let y: usize = 0; y < 8; y++) v128.store64_lane(out + y * stride, row, 0);
}
