// The PNG Average filter (type 3) over whole rows, sixteen bytes (four RGBA pixels) at a time:
// each byte less the mean, rounded down, of the byte one pixel to its left and the byte above
// it, zero where there is none.

export const FILTER_AVERAGE: u8 = 3;

// Lanes 0 to 3 cleared: the first pixel of a row has nothing to its left.
const NOTHING_LEFT = i8x16(0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
const ONES = i8x16.splat(1);

// Sixteen filtered bytes: `pixel` less floor((left + above) / 2), computed as the rounded-up
// mean less the carry that rounding added.
// @ts-ignore: decorator
@inline
function averageResidual(pixel: v128, left: v128, above: v128): v128 {
  const mean = i8x16.sub(i8x16.avgr_u(left, above), v128.and(v128.xor(left, above), ONES));
  return i8x16.sub(pixel, mean);
}

// Filters `rows` rows of `stride` bytes at `pixels` into `stream`: each row its filter-type byte,
// then its filtered bytes. The row above the first lies just before `pixels` (zeros at the top
// of the image). Loads and stores run up to 15 bytes past a row's end: both buffers need that
// much room after their last row, and the next row's bytes are written after this row's.
export function filterRows(pixels: usize, stride: i32, rows: i32, stream: usize): void {
  const above = <usize>stride;
  for (let r = 0; r < rows; r++) {
    const row = pixels + <usize>r * above;
    const out = stream + <usize>r * (above + 1) + 1;
    store<u8>(out - 1, FILTER_AVERAGE);
    if (stride == 0) continue;
    const left = v128.and(v128.load(row - 4), NOTHING_LEFT);
    v128.store(out, averageResidual(v128.load(row), left, v128.load(row - above)));
    for (let i: usize = 16; i < above; i += 16) {
      const at = row + i;
      v128.store(out + i, averageResidual(v128.load(at), v128.load(at - 4), v128.load(at - above)));
    }
  }
}
