// Rows of samples as RGBA pixels (alpha 255). YCbCr goes to RGB in libjpeg's 16-bit fixed
// point (jdcolor.c): R = Y + round(1.402 Cr), G = Y + ((-22554 Cb - 46802 Cr + 32768) >> 16),
// B = Y + round(1.772 Cb) with Cb, Cr centred on 0, clamped to 0..255. Constants that do not
// fit 16 bits are split into a whole multiple of 65536 and a rest, which leaves the results
// exact. Rows are read and written 16 pixels at a time (buffers have room past their end).

const OPAQUE = memory.data<u8>([255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255]);

// (a * factor + 32768) >> 16 for the eight 16-bit lanes of a.
// @ts-ignore: decorator
@inline
function scaled(a: v128, factor: v128, half: v128): v128 {
  return i16x8.narrow_i32x4_s(
    i32x4.shr_s(i32x4.add(i32x4.extmul_low_i16x8_s(a, factor), half), 16),
    i32x4.shr_s(i32x4.add(i32x4.extmul_high_i16x8_s(a, factor), half), 16),
  );
}

// What G adds to Y for eight pixels (i16 lanes): -Cr + ((-22554 Cb + 18734 Cr + 32768) >> 16).
// @ts-ignore: decorator
@inline
function green(cb: v128, cr: v128, half: v128): v128 {
  const factors = i32x4.splat((18734 << 16) | (-22554 & 0xffff));
  return i16x8.sub(
    i16x8.narrow_i32x4_s(
      i32x4.shr_s(i32x4.add(i32x4.dot_i16x8_s(i16x8.shuffle(cb, cr, 0, 8, 1, 9, 2, 10, 3, 11), factors), half), 16),
      i32x4.shr_s(i32x4.add(i32x4.dot_i16x8_s(i16x8.shuffle(cb, cr, 4, 12, 5, 13, 6, 14, 7, 15), factors), half), 16),
    ),
    cr,
  );
}

// Stores 16 pixels from their R, G and B bytes.
// @ts-ignore: decorator
@inline
function storeRgba(r: v128, g: v128, b: v128, out: usize): void {
  const opaque = v128.load(OPAQUE);
  const rgLow = i8x16.shuffle(r, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const rgHigh = i8x16.shuffle(r, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  const baLow = i8x16.shuffle(b, opaque, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const baHigh = i8x16.shuffle(b, opaque, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  v128.store(out, i16x8.shuffle(rgLow, baLow, 0, 8, 1, 9, 2, 10, 3, 11));
  v128.store(out, i16x8.shuffle(rgLow, baLow, 4, 12, 5, 13, 6, 14, 7, 15), 16);
  v128.store(out, i16x8.shuffle(rgHigh, baHigh, 0, 8, 1, 9, 2, 10, 3, 11), 32);
  v128.store(out, i16x8.shuffle(rgHigh, baHigh, 4, 12, 5, 13, 6, 14, 7, 15), 48);
}

// `width` pixels from rows of Y, Cb and Cr samples.
export function yccRow(luma: usize, blue: usize, red: usize, width: i32, out: usize): void {
  const centre = i16x8.splat(128);
  const half = i32x4.splat(32768);
  const redFactor = i16x8.splat(26345); // 1.402 * 65536 = 65536 + 26345
  const blueFactor = i16x8.splat(-14942); // 1.772 * 65536 = 2 * 65536 - 14942
  for (let x: usize = 0; x < <usize>width; x += 16) {
    const y = v128.load(luma + x);
    const cb = v128.load(blue + x);
    const cr = v128.load(red + x);
    const yl = i16x8.extend_low_i8x16_u(y);
    const yh = i16x8.extend_high_i8x16_u(y);
    const cbl = i16x8.sub(i16x8.extend_low_i8x16_u(cb), centre);
    const cbh = i16x8.sub(i16x8.extend_high_i8x16_u(cb), centre);
    const crl = i16x8.sub(i16x8.extend_low_i8x16_u(cr), centre);
    const crh = i16x8.sub(i16x8.extend_high_i8x16_u(cr), centre);
    const r = i8x16.narrow_i16x8_u(
      i16x8.add(yl, i16x8.add(crl, scaled(crl, redFactor, half))),
      i16x8.add(yh, i16x8.add(crh, scaled(crh, redFactor, half))),
    );
    const g = i8x16.narrow_i16x8_u(i16x8.add(yl, green(cbl, crl, half)), i16x8.add(yh, green(cbh, crh, half)));
    const b = i8x16.narrow_i16x8_u(
      i16x8.add(yl, i16x8.add(i16x8.add(cbl, cbl), scaled(cbl, blueFactor, half))),
      i16x8.add(yh, i16x8.add(i16x8.add(cbh, cbh), scaled(cbh, blueFactor, half))),
    );
    storeRgba(r, g, b, out + 4 * x);
  }
}

// `width` pixels from a row of grey samples.
export function greyRow(grey: usize, width: i32, out: usize): void {
  const opaque = v128.load(OPAQUE);
  for (let x: usize = 0; x < <usize>width; x += 16) {
    const g = v128.load(grey + x);
    v128.store(out + 4 * x, i8x16.shuffle(g, opaque, 0, 0, 0, 16, 1, 1, 1, 16, 2, 2, 2, 16, 3, 3, 3, 16));
    v128.store(out + 4 * x, i8x16.shuffle(g, opaque, 4, 4, 4, 16, 5, 5, 5, 16, 6, 6, 6, 16, 7, 7, 7, 16), 16);
    v128.store(out + 4 * x, i8x16.shuffle(g, opaque, 8, 8, 8, 16, 9, 9, 9, 16, 10, 10, 10, 16, 11, 11, 11, 16), 32);
    v128.store(out + 4 * x, i8x16.shuffle(g, opaque, 12, 12, 12, 16, 13, 13, 13, 16, 14, 14, 14, 16, 15, 15, 15, 16), 48);
  }
}
