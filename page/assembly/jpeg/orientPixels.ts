// Rows of RGBA pixels copied out of a whole stored picture by a linear map: upright pixel
// (x, y) is stored pixel `origin + x * stepX + y * stepY` (pixel indices, row-major), which
// describes every EXIF orientation. Without a quarter turn (stepX = +-1) an upright row is a
// stored row, maybe reversed; with one (stepX = +-width, stepY = +-1) it is a stored column,
// so the copy goes in tiles whose stored rows and upright rows both stay in the cache, four by
// four pixels at a time through a SIMD transposition.

// Upright pixels across per tile: 64 stored rows of a band's pixels and the band's upright
// rows of 64 pixels stay in the first-level cache together.
const TILE: i32 = 64;

// @ts-ignore: decorator
@inline
function pixelAt(picture: usize, index: i32): usize {
  return picture + (<usize>index << 2);
}

// The four pixels from `at` in reverse order.
// @ts-ignore: decorator
@inline
function reversed(at: usize): v128 {
  return i32x4.shuffle(v128.load(at), v128.load(at), 3, 2, 1, 0);
}

// `count` pixels of one upright row, from stored pixel `from` onwards by `step` (+-1).
function copyRow(picture: usize, from: i32, step: i32, count: i32, out: usize): void {
  if (step > 0) {
    memory.copy(out, pixelAt(picture, from), <usize>count << 2);
    return;
  }
  let x = 0;
  for (; x + 4 <= count; x += 4) v128.store(out + (<usize>x << 2), reversed(pixelAt(picture, from - x - 3)));
  for (; x < count; x++) store<u32>(out + (<usize>x << 2), load<u32>(pixelAt(picture, from - x)));
}

// Upright pixels (x .. x + 3, y .. y + 3) from four stored runs of four pixels, one run per
// upright column: the run of column x + i starts at stored pixel `first + i * stepX` and goes
// down the upright rows by `stepY` (+-1).
// @ts-ignore: decorator
@inline
function transposeBlock(picture: usize, first: i32, stepX: i32, stepY: i32, out: usize, outStride: usize): void {
  // Lane k of a run is upright row k (stepY = 1) or 3 - k (stepY = -1).
  const lowest = stepY > 0 ? first : first - 3;
  const a = v128.load(pixelAt(picture, lowest));
  const b = v128.load(pixelAt(picture, lowest + stepX));
  const c = v128.load(pixelAt(picture, lowest + 2 * stepX));
  const d = v128.load(pixelAt(picture, lowest + 3 * stepX));
  const abLow = i32x4.shuffle(a, b, 0, 4, 1, 5);
  const cdLow = i32x4.shuffle(c, d, 0, 4, 1, 5);
  const abHigh = i32x4.shuffle(a, b, 2, 6, 3, 7);
  const cdHigh = i32x4.shuffle(c, d, 2, 6, 3, 7);
  const down = stepY > 0;
  v128.store(out + <usize>(down ? 0 : 3) * outStride, i32x4.shuffle(abLow, cdLow, 0, 1, 4, 5));
  v128.store(out + <usize>(down ? 1 : 2) * outStride, i32x4.shuffle(abLow, cdLow, 2, 3, 6, 7));
  v128.store(out + <usize>(down ? 2 : 1) * outStride, i32x4.shuffle(abHigh, cdHigh, 0, 1, 4, 5));
  v128.store(out + <usize>(down ? 3 : 0) * outStride, i32x4.shuffle(abHigh, cdHigh, 2, 3, 6, 7));
}

// Upright rows of a quarter turn: whole 4 x 4 blocks tile by tile, then the last columns and
// rows that do not fill a block one pixel at a time.
function transposeRows(picture: usize, origin: i32, stepX: i32, stepY: i32, width: i32, first: i32, count: i32, out: usize, outStride: usize): void {
  const blockWidth = width & ~3;
  const blockRows = count & ~3;
  for (let tile = 0; tile < blockWidth; tile += TILE) {
    const tileEnd = min(tile + TILE, blockWidth);
    for (let y = 0; y < blockRows; y += 4) {
      const rowStart = origin + (first + y) * stepY;
      const outRow = out + <usize>y * outStride;
      for (let x = tile; x < tileEnd; x += 4) transposeBlock(picture, rowStart + x * stepX, stepX, stepY, outRow + (<usize>x << 2), outStride);
    }
  }
  for (let y = 0; y < count; y++) {
    const rowStart = origin + (first + y) * stepY;
    const outRow = out + <usize>y * outStride;
    for (let x = y < blockRows ? blockWidth : 0; x < width; x++) store<u32>(outRow + (<usize>x << 2), load<u32>(pixelAt(picture, rowStart + x * stepX)));
  }
}

// Upright rows `first` .. `first + count - 1`, `width` pixels each, of the stored picture at
// `picture` into `out`, one row every `outStride` bytes.
export function orientRows(picture: usize, origin: i32, stepX: i32, stepY: i32, width: i32, first: i32, count: i32, out: usize, outStride: usize): void {
  if (stepX == 1 || stepX == -1) {
    for (let y = 0; y < count; y++) copyRow(picture, origin + (first + y) * stepY, stepX, width, out + <usize>y * outStride);
  } else {
    transposeRows(picture, origin, stepX, stepY, width, first, count, out, outStride);
  }
}
