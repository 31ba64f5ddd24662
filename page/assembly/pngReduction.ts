// The rows of a PNG image, as its inflated data arrives, un-filtered and reduced by area: every
// output pixel is the mean of the input area it covers, parts of pixels weighted by the part
// covered. The hot loop of a PNG thumbnail, compiled to WebAssembly (AssemblyScript). The caller
// lays out the buffers in linear memory and passes their addresses to `begin`.
//
// The sums are exact integers. Along a row, the unit is 1/outWidth of an input pixel: input
// pixel i spans [i * outWidth, (i + 1) * outWidth) and output column x spans
// [x * inWidth, (x + 1) * inWidth), so every weight is a whole number and an output column's
// weights add up to inWidth; down the image likewise with outHeight and inHeight. An output
// pixel is its sum over inWidth * inHeight, rounded half up.
//
// Transparent images are reduced premultiplied (colour times alpha), so that the colour of a
// transparent pixel counts for nothing, and the result is given un-premultiplied: it is drawn
// premultiplied again.
//
// 16-bit samples count by their high byte, as the web view shows them; samples of 1, 2 and 4 bits
// are scaled to 8 bits by repeating them, as libpng does.

// How a row becomes pixels: read in place (8-bit RGB, 8-bit RGBA) or expanded to 8-bit RGBA.
const DIRECT_RGB: i32 = 0;
const DIRECT_RGBA: i32 = 1;
const EXPANDED: i32 = 2;

const BROKEN: i32 = -1;

// The 16-bit lane of a pixel's alpha once widened from bytes.
const ALPHA_LANE = i16x8(0, 0, 0, -1, 0, 0, 0, 0);

let width: i32 = 0;
let height: i32 = 0;
let colourType: i32 = 0;
let depth: i32 = 0;
let rowBytes: i32 = 0;
// The filters' distance to the byte on the left: bytes per complete pixel, at least one.
let bpp: i32 = 0;
let kind: i32 = 0;
let premultiplied: bool = false;
// The transparent colour of tRNS for grey and RGB, as samples of the file's depth; -1 for none.
let key0: i32 = -1;
let key1: i32 = -1;
let key2: i32 = -1;
let outWidth: i32 = 0;
let outHeight: i32 = 0;
// Per output column: i32 first input pixel, count of pixels, weight of the first and of the last.
let plan: usize = 0;
// 256 palette entries of 8-bit RGBA.
let palette: usize = 0;
// Two row buffers, each with 16 zero bytes before it (the filters' left neighbours of the first
// pixel) and padding after it.
let current: usize = 0;
let prior: usize = 0;
// A row expanded to 8-bit RGBA.
let pixels: usize = 0;
// Sums of the output row under way and of the next one: per output column four u64.
let sums: usize = 0;
let nextSums: usize = 0;
// The reduced image: outWidth x outHeight 8-bit RGBA.
let output: usize = 0;

// Where the stream stands: input rows done, bytes of the row under way (-1 before its filter
// byte) and its filter type.
let row: i32 = 0;
let filled: i32 = -1;
let filter: i32 = 0;

// Starts an image. `rows` holds the two row buffers, `rowStride` bytes apart, each with 16 bytes
// before it; they, `sums` and `nextSums` (outWidth * 32 bytes each) must be zero.
export function begin(
  imageWidth: i32, imageHeight: i32, imageColourType: i32, imageDepth: i32, imageRowBytes: i32, filterDistance: i32, hasAlpha: bool,
  transparent0: i32, transparent1: i32, transparent2: i32,
  reducedWidth: i32, reducedHeight: i32,
  planAt: usize, paletteAt: usize, rows: usize, rowStride: usize, pixelsAt: usize, sumsAt: usize, outputAt: usize,
): void {
  width = imageWidth;
  height = imageHeight;
  colourType = imageColourType;
  depth = imageDepth;
  rowBytes = imageRowBytes;
  bpp = filterDistance;
  premultiplied = hasAlpha;
  key0 = transparent0;
  key1 = transparent1;
  key2 = transparent2;
  kind = depth == 8 && colourType == 2 && !hasAlpha ? DIRECT_RGB : depth == 8 && colourType == 6 ? DIRECT_RGBA : EXPANDED;
  outWidth = reducedWidth;
  outHeight = reducedHeight;
  plan = planAt;
  palette = paletteAt;
  current = rows + 16;
  prior = rows + rowStride + 16;
  pixels = pixelsAt;
  sums = sumsAt;
  nextSums = sumsAt + (<usize>outWidth << 5);
  output = outputAt;
  row = 0;
  filled = -1;
}

// Takes `length` bytes of the inflated stream at `data`; gives the input rows done so far, or -1
// when a row has an unknown filter type. Bytes after the last row are ignored.
export function consume(data: usize, length: i32): i32 {
  let at = 0;
  while (at < length && row < height) {
    if (filled < 0) {
      filter = load<u8>(data + <usize>at);
      at++;
      if (filter > 4) return BROKEN;
      filled = 0;
      continue;
    }
    const take = min(rowBytes - filled, length - at);
    memory.copy(current + <usize>filled, data + <usize>at, <usize>take);
    filled += take;
    at += take;
    if (filled == rowBytes) {
      finishRow();
      filled = -1;
    }
  }
  return row;
}

function finishRow(): void {
  unfilter();
  const rowStart = <i64>row * outHeight;
  const rowEnd = rowStart + outHeight;
  const outputRow = <i32>(rowStart / height);
  const boundary = <i64>(outputRow + 1) * height;
  const weight = min(rowEnd, boundary) - rowStart;
  const nextWeight = <i64>outHeight - weight;
  if (kind == DIRECT_RGB) reduceRow(current, 3, false, weight, nextWeight);
  else if (kind == DIRECT_RGBA) reduceRow(current, 4, true, weight, nextWeight);
  else {
    expandRow();
    reduceRow(pixels, 4, premultiplied, weight, nextWeight);
  }
  if (rowEnd >= boundary) emitRow(outputRow);
  const done = current;
  current = prior;
  prior = done;
  row++;
}

// ---- Filters ----

// @ts-ignore: decorator
@inline
function paeth(a: i32, b: i32, c: i32): i32 {
  const p = a + b - c;
  const pa = abs(p - a);
  const pb = abs(p - b);
  const pc = abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The byte-wise mean of two vectors, rounded down (avgr_u rounds up).
// @ts-ignore: decorator
@inline
function meanDown(a: v128, b: v128): v128 {
  return i8x16.sub(i8x16.avgr_u(a, b), v128.and(v128.xor(a, b), i8x16.splat(1)));
}

// Paeth's predictor for every byte lane of the low eight: left, above, above left.
// @ts-ignore: decorator
@inline
function paethBytes(left: v128, above: v128, aboveLeft: v128): v128 {
  const a = i16x8.extend_low_i8x16_u(left);
  const b = i16x8.extend_low_i8x16_u(above);
  const c = i16x8.extend_low_i8x16_u(aboveLeft);
  const fromAbove = i16x8.sub(b, c);
  const fromLeft = i16x8.sub(a, c);
  const pa = i16x8.abs(fromAbove);
  const pb = i16x8.abs(fromLeft);
  const pc = i16x8.abs(i16x8.add(fromAbove, fromLeft));
  const takeLeft = v128.and(i16x8.le_s(pa, pb), i16x8.le_s(pa, pc));
  const predicted = v128.bitselect(a, v128.bitselect(b, c, i16x8.le_s(pb, pc)), takeLeft);
  return i8x16.narrow_i16x8_u(predicted, predicted);
}

// Sub, Average and Paeth for pixels of three or four bytes, a pixel at a time with its bytes in
// the lanes of a vector. Each step stores four bytes: for three-byte pixels the fourth is the
// next pixel's first, read before it is overwritten and then rewritten by the next step.
function unfilterPixels(): void {
  const end = current + <usize>rowBytes;
  const step = <usize>bpp;
  const above = prior - current;
  let left = i32x4.splat(0);
  let aboveLeft = i32x4.splat(0);
  let raw = v128.load32_zero(current);
  for (let at = current; at < end; at += step) {
    const next = v128.load32_zero(at + step);
    const up = v128.load32_zero(at + above);
    let predicted: v128;
    if (filter == 1) predicted = left;
    else if (filter == 3) predicted = meanDown(left, up);
    else predicted = paethBytes(left, up, aboveLeft);
    left = i8x16.add(raw, predicted);
    v128.store32_lane(at, left, 0);
    aboveLeft = up;
    raw = next;
  }
}

function unfilter(): void {
  const end = current + <usize>rowBytes;
  const left = <usize>bpp;
  if ((bpp == 3 || bpp == 4) && filter != 0 && filter != 2) {
    unfilterPixels();
  } else if (filter == 1) {
    for (let at = current; at < end; at++) store<u8>(at, load<u8>(at) + load<u8>(at - left));
  } else if (filter == 2) {
    // Whole vectors: the padding after the row takes what runs over.
    const above = prior - current;
    for (let at = current; at < end; at += 16) v128.store(at, i8x16.add(v128.load(at), v128.load(at + above)));
  } else if (filter == 3) {
    const above = prior - current;
    for (let at = current; at < end; at++) {
      store<u8>(at, load<u8>(at) + ((<i32>load<u8>(at - left) + <i32>load<u8>(at + above)) >> 1));
    }
  } else if (filter == 4) {
    const above = prior - current;
    for (let at = current; at < end; at++) {
      const predicted = paeth(load<u8>(at - left), load<u8>(at + above), load<u8>(at + above - left));
      store<u8>(at, load<u8>(at) + predicted);
    }
  }
}

// ---- Rows to 8-bit RGBA ----

// @ts-ignore: decorator
@inline
function rgba(r: u32, g: u32, b: u32, a: u32): u32 {
  return r | (g << 8) | (b << 16) | (a << 24);
}

// The sample of `depth` bits (below 8) of pixel x.
// @ts-ignore: decorator
@inline
function packedSample(x: i32): i32 {
  const bit = x * depth;
  return (<i32>load<u8>(current + <usize>(bit >> 3)) >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
}

function expandRow(): void {
  const src = current;
  if (colourType == 0) {
    const scale = 255 / ((1 << depth) - 1);
    for (let x = 0; x < width; x++) {
      let sample: i32;
      let value: u32;
      if (depth == 16) {
        sample = <i32>bswap<u16>(load<u16>(src + (<usize>x << 1)));
        value = <u32>sample >> 8;
      } else if (depth == 8) {
        sample = load<u8>(src + <usize>x);
        value = <u32>sample;
      } else {
        sample = packedSample(x);
        value = <u32>(sample * scale);
      }
      store<u32>(pixels + (<usize>x << 2), rgba(value, value, value, sample == key0 ? 0 : 255));
    }
  } else if (colourType == 2) {
    const wide = depth == 16;
    for (let x = 0; x < width; x++) {
      let r: i32, g: i32, b: i32;
      if (wide) {
        const at = src + <usize>x * 6;
        r = <i32>bswap<u16>(load<u16>(at));
        g = <i32>bswap<u16>(load<u16>(at, 2));
        b = <i32>bswap<u16>(load<u16>(at, 4));
      } else {
        const at = src + <usize>x * 3;
        r = load<u8>(at);
        g = load<u8>(at, 1);
        b = load<u8>(at, 2);
      }
      const alpha: u32 = r == key0 && g == key1 && b == key2 ? 0 : 255;
      const shift = wide ? 8 : 0;
      store<u32>(pixels + (<usize>x << 2), rgba(<u32>r >> shift, <u32>g >> shift, <u32>b >> shift, alpha));
    }
  } else if (colourType == 3) {
    for (let x = 0; x < width; x++) {
      const index = depth == 8 ? <i32>load<u8>(src + <usize>x) : packedSample(x);
      store<u32>(pixels + (<usize>x << 2), load<u32>(palette + (<usize>index << 2)));
    }
  } else if (colourType == 4) {
    const step: usize = depth == 16 ? 4 : 2;
    const alphaAt: usize = depth == 16 ? 2 : 1;
    for (let x = 0; x < width; x++) {
      const at = src + <usize>x * step;
      const grey = <u32>load<u8>(at);
      store<u32>(pixels + (<usize>x << 2), rgba(grey, grey, grey, load<u8>(at + alphaAt)));
    }
  } else {
    // 16-bit RGBA: the high bytes.
    for (let x = 0; x < width; x++) {
      const at = src + (<usize>x << 3);
      store<u32>(pixels + (<usize>x << 2), rgba(load<u8>(at), load<u8>(at, 2), load<u8>(at, 4), load<u8>(at, 6)));
    }
  }
}

// ---- Reduction ----

// A pixel's four bytes widened to u32 lanes (for 3-byte pixels the fourth is the next pixel's).
// @ts-ignore: decorator
@inline
function plainPixel(at: usize): v128 {
  return i32x4.extend_low_i16x8_u(i16x8.extend_low_i8x16_u(v128.load32_zero(at)));
}

// An RGBA pixel premultiplied: colour times alpha, alpha kept.
// @ts-ignore: decorator
@inline
function premultipliedPixel(at: usize): v128 {
  const wide = i16x8.extend_low_i8x16_u(v128.load32_zero(at));
  const alpha = i8x16.shuffle(wide, wide, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7);
  return i32x4.extend_low_i16x8_u(v128.bitselect(wide, i16x8.mul(wide, alpha), ALPHA_LANE));
}

// @ts-ignore: decorator
@inline
function pixel(at: usize, premultiply: bool): v128 {
  return premultiply ? premultipliedPixel(at) : plainPixel(at);
}

// Adds `weight` times the column sum `sum` (u32 lanes) to four u64 sums at `at`.
// @ts-ignore: decorator
@inline
function addWeighted(at: usize, sum: v128, weight: i64): void {
  const w = i64x2.splat(weight);
  v128.store(at, i64x2.add(v128.load(at), i64x2.mul(i64x2.extend_low_i32x4_u(sum), w)));
  v128.store(at, i64x2.add(v128.load(at, 16), i64x2.mul(i64x2.extend_high_i32x4_u(sum), w)), 16);
}

// Sums the row's pixels per output column (weighted along the row) and adds them to the output
// row under way with `weight`, and to the next with `nextWeight`.
// @ts-ignore: decorator
@inline
function reduceRowWith(src: usize, stride: usize, premultiply: bool, weight: i64, nextWeight: i64): void {
  const middleWeight = i32x4.splat(outWidth);
  for (let x = 0; x < outWidth; x++) {
    const entry = plan + (<usize>x << 4);
    const first = src + <usize>load<i32>(entry) * stride;
    const count = load<i32>(entry, 4);
    let sum = i32x4.mul(pixel(first, premultiply), i32x4.splat(load<i32>(entry, 8)));
    if (count > 1) {
      const last = first + <usize>(count - 1) * stride;
      let middle = i32x4.splat(0);
      for (let at = first + stride; at < last; at += stride) middle = i32x4.add(middle, pixel(at, premultiply));
      sum = i32x4.add(sum, i32x4.mul(middle, middleWeight));
      sum = i32x4.add(sum, i32x4.mul(pixel(last, premultiply), i32x4.splat(load<i32>(entry, 12))));
    }
    const at = <usize>x << 5;
    addWeighted(sums + at, sum, weight);
    if (nextWeight != 0) addWeighted(nextSums + at, sum, nextWeight);
  }
}

function reduceRow(src: usize, stride: usize, premultiply: bool, weight: i64, nextWeight: i64): void {
  if (premultiply) reduceRowWith(src, stride, true, weight, nextWeight);
  else reduceRowWith(src, stride, false, weight, nextWeight);
}

// @ts-ignore: decorator
@inline
function rounded(numerator: u64, denominator: u64): u32 {
  return <u32>((numerator * 2 + denominator) / (denominator * 2));
}

// Writes the finished output row and starts the next.
function emitRow(outputRow: i32): void {
  const whole = <u64>width * <u64>height;
  let out = output + <usize>outputRow * <usize>outWidth * 4;
  for (let x = 0; x < outWidth; x++, out += 4) {
    const at = sums + (<usize>x << 5);
    const r = load<u64>(at);
    const g = load<u64>(at, 8);
    const b = load<u64>(at, 16);
    if (!premultiplied) {
      store<u32>(out, rgba(rounded(r, whole), rounded(g, whole), rounded(b, whole), 255));
      continue;
    }
    const alpha = load<u64>(at, 24);
    if (alpha == 0) store<u32>(out, 0);
    else store<u32>(out, rgba(rounded(r, alpha), rounded(g, alpha), rounded(b, alpha), rounded(alpha, whole)));
  }
  const finished = sums;
  memory.fill(finished, 0, <usize>outWidth << 5);
  sums = nextSums;
  nextSums = finished;
}
