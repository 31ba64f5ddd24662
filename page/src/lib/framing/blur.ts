// Gaussian blur of RGBA pixels on premultiplied values, with transparent black everywhere
// outside the pixels given.
//
// Each axis is filtered with Deriche's fourth-order recursive approximation of the Gaussian
// (R. Deriche, "Recursively implementing the Gaussian and its derivatives", 1993): its
// impulse response, for x = |n| / sigma,
//   (a0 cos(w0 x) + a1 sin(w0 x)) e^(-b0 x) + (c0 cos(w1 x) + c1 sin(w1 x)) e^(-b1 x),
// stays within a few hundredths of a level of 255 of the true Gaussian for any sigma from 0.5
// up, at a cost per pixel that does not depend on sigma. Each damped cosine is the real part of
// a complex geometric sequence, so the filter runs as two complex first-order recursions left to
// right and two right to left. Starting both at rest at the ends of the line is exactly the
// "transparent black outside" boundary.

const A0 = 1.68;
const A1 = 3.735;
const B0 = 1.783;
const B1 = 1.723;
const C0 = -0.6803;
const C1 = -0.2598;
const W0 = 0.6318;
const W1 = 1.997;

export interface RecursiveGaussian {
  // Poles p = e^((-b + i w) / sigma) and weights alpha = a - i a' of the two terms, already
  // divided by the sum of the whole sampled response.
  p1re: number;
  p1im: number;
  p2re: number;
  p2im: number;
  q1re: number;
  q1im: number;
  q2re: number;
  q2im: number;
}

// The recursion coefficients for a Gaussian of standard deviation `sigma` (> 0).
export function recursiveGaussian(sigma: number): RecursiveGaussian {
  const pole = (b: number, w: number) => {
    const radius = Math.exp(-b / sigma);
    return [radius * Math.cos(w / sigma), radius * Math.sin(w / sigma)];
  };
  const [p1re, p1im] = pole(B0, W0);
  const [p2re, p2im] = pole(B1, W1);
  // Sum over all n of the response: 2 Re(sum alpha / (1 - p)) - h(0).
  const geometric = (alphaRe: number, alphaIm: number, pRe: number, pIm: number) => {
    const dRe = 1 - pRe;
    const dIm = -pIm;
    const d2 = dRe * dRe + dIm * dIm;
    return (alphaRe * dRe + alphaIm * dIm) / d2;
  };
  const total = 2 * (geometric(A0, -A1, p1re, p1im) + geometric(C0, -C1, p2re, p2im)) - (A0 + C0);
  return {
    p1re, p1im, p2re, p2im,
    q1re: A0 / total, q1im: -A1 / total,
    q2re: C0 / total, q2im: -C1 / total,
  };
}

// Blurs the first `count` samples of src into dst (distinct arrays).
function blurLine(
  src: Float64Array,
  dst: Float64Array,
  count: number,
  g: RecursiveGaussian,
): void {
  const { p1re, p1im, p2re, p2im, q1re, q1im, q2re, q2im } = g;
  // Causal part, the sample itself included: s[n] = x[n] + p s[n - 1].
  let s1re = 0, s1im = 0, s2re = 0, s2im = 0;
  for (let n = 0; n < count; n++) {
    const x = src[n];
    const r1 = x + p1re * s1re - p1im * s1im;
    s1im = p1re * s1im + p1im * s1re;
    s1re = r1;
    const r2 = x + p2re * s2re - p2im * s2im;
    s2im = p2re * s2im + p2im * s2re;
    s2re = r2;
    dst[n] = q1re * s1re - q1im * s1im + q2re * s2re - q2im * s2im;
  }
  // Anti-causal part, the samples after: t[n] = p (x[n + 1] + t[n + 1]).
  let t1re = 0, t1im = 0, t2re = 0, t2im = 0;
  for (let n = count - 2; n >= 0; n--) {
    const x = src[n + 1];
    const u1re = x + t1re;
    const r1 = p1re * u1re - p1im * t1im;
    t1im = p1re * t1im + p1im * u1re;
    t1re = r1;
    const u2re = x + t2re;
    const r2 = p2re * u2re - p2im * t2im;
    t2im = p2re * t2im + p2im * u2re;
    t2re = r2;
    dst[n] += q1re * t1re - q1im * t1im + q2re * t2re - q2im * t2im;
  }
}

// The same recursions down every column at once, row by row, so that memory is read in order.
// `out` receives the result.
function blurColumns(
  plane: Float32Array,
  out: Float32Array,
  width: number,
  height: number,
  g: RecursiveGaussian,
): void {
  const { p1re, p1im, p2re, p2im, q1re, q1im, q2re, q2im } = g;
  const a1re = new Float64Array(width);
  const a1im = new Float64Array(width);
  const a2re = new Float64Array(width);
  const a2im = new Float64Array(width);
  for (let y = 0; y < height; y++) {
    const row = y * width;
    for (let x = 0; x < width; x++) {
      const v = plane[row + x];
      const s1re = a1re[x], s1im = a1im[x], s2re = a2re[x], s2im = a2im[x];
      const r1 = v + p1re * s1re - p1im * s1im;
      const i1 = p1re * s1im + p1im * s1re;
      const r2 = v + p2re * s2re - p2im * s2im;
      const i2 = p2re * s2im + p2im * s2re;
      a1re[x] = r1; a1im[x] = i1; a2re[x] = r2; a2im[x] = i2;
      out[row + x] = q1re * r1 - q1im * i1 + q2re * r2 - q2im * i2;
    }
  }
  a1re.fill(0); a1im.fill(0); a2re.fill(0); a2im.fill(0);
  for (let y = height - 2; y >= 0; y--) {
    const row = y * width;
    const below = row + width;
    for (let x = 0; x < width; x++) {
      const v = plane[below + x];
      const u1re = v + a1re[x], t1im = a1im[x], u2re = v + a2re[x], t2im = a2im[x];
      const r1 = p1re * u1re - p1im * t1im;
      const i1 = p1re * t1im + p1im * u1re;
      const r2 = p2re * u2re - p2im * t2im;
      const i2 = p2re * t2im + p2im * u2re;
      a1re[x] = r1; a1im[x] = i1; a2re[x] = r2; a2im[x] = i2;
      out[row + x] += q1re * r1 - q1im * i1 + q2re * r2 - q2im * i2;
    }
  }
}

// Blurs a plane of width x height samples (row-major) in place with a Gaussian of standard
// deviation `sigma`; everything outside the plane counts as 0. `scratch` (at least as long as
// the plane) is overwritten.
export function blurPlane(
  plane: Float32Array,
  width: number,
  height: number,
  sigma: number,
  scratch: Float32Array = new Float32Array(width * height),
): void {
  if (width === 0 || height === 0 || !(sigma > 0)) return;
  const g = recursiveGaussian(sigma);
  const line = new Float64Array(width);
  const out = new Float64Array(width);
  for (let y = 0; y < height; y++) {
    const offset = y * width;
    for (let x = 0; x < width; x++) line[x] = plane[offset + x];
    blurLine(line, out, width, g);
    for (let x = 0; x < width; x++) plane[offset + x] = out[x];
  }
  blurColumns(plane, scratch, width, height, g);
  plane.set(scratch.subarray(0, width * height));
}

// Splits un-premultiplied RGBA bytes into four premultiplied planes: red, green, blue, alpha.
export function premultipliedPlanes(pixels: Uint8ClampedArray, count: number): Float32Array[] {
  const planes = [0, 1, 2, 3].map(() => new Float32Array(count));
  const [red, green, blue, alpha] = planes;
  for (let i = 0, p = 0; i < count; i++, p += 4) {
    const a = pixels[p + 3];
    const coverage = a / 255;
    red[i] = pixels[p] * coverage;
    green[i] = pixels[p + 1] * coverage;
    blue[i] = pixels[p + 2] * coverage;
    alpha[i] = a;
  }
  return planes;
}

// Joins premultiplied planes back into un-premultiplied RGBA bytes, multiplying red, green and
// blue by `brightness`.
export function unpremultipliedPixels(planes: Float32Array[], count: number, brightness: number): Uint8ClampedArray {
  const [red, green, blue, alpha] = planes;
  const pixels = new Uint8ClampedArray(count * 4);
  for (let i = 0, p = 0; i < count; i++, p += 4) {
    const a = alpha[i];
    if (a < 0.5) continue;
    const scale = (255 / a) * brightness;
    pixels[p] = red[i] * scale;
    pixels[p + 1] = green[i] * scale;
    pixels[p + 2] = blue[i] * scale;
    pixels[p + 3] = a;
  }
  return pixels;
}

// The alpha of a filled rectangle after the blur, as fractions per column and per row: a filled
// rectangle is separable, so its blurred alpha at (x, y) is columns[x] * rows[y].
export interface BlurredBox {
  columns: Float64Array;
  rows: Float64Array;
}

// How much of each pixel 0 .. length - 1 the interval [from, to] covers, blurred along the line
// with transparent black outside.
export function blurredCoverage(length: number, from: number, to: number, sigma: number): Float64Array {
  const coverage = new Float64Array(length);
  for (let i = 0; i < length; i++) coverage[i] = Math.max(0, Math.min(i + 1, to) - Math.max(i, from));
  const out = new Float64Array(length);
  if (length > 0 && sigma > 0) blurLine(coverage, out, length, recursiveGaussian(sigma));
  else out.set(coverage);
  return out;
}

// Composites the blurred planes source-over onto a black box blurred on its own: black adds
// nothing to the premultiplied colour, only alpha where the planes are translucent.
function underlayBlackBox(alpha: Float32Array, width: number, height: number, box: BlurredBox): void {
  for (let y = 0; y < height; y++) {
    const row = box.rows[y];
    if (row === 0) continue;
    for (let x = 0, i = y * width; x < width; x++, i++) {
      const a = alpha[i];
      alpha[i] = a + box.columns[x] * row * (255 - a);
    }
  }
}

// Gaussian blur with standard deviation `sigma` followed by brightness(`brightness`), on
// un-premultiplied RGBA bytes as a canvas reads and writes them. Returns new bytes. With
// `blackBox`, the result is what drawing the blurred pixels over that blurred black rectangle
// gives.
export function blurAndDarken(
  pixels: Uint8ClampedArray,
  width: number,
  height: number,
  sigma: number,
  brightness: number,
  blackBox?: BlurredBox,
): Uint8ClampedArray {
  const count = width * height;
  const planes = premultipliedPlanes(pixels, count);
  const scratch = new Float32Array(count);
  for (const plane of planes) blurPlane(plane, width, height, sigma, scratch);
  if (blackBox) underlayBlackBox(planes[3], width, height, blackBox);
  return unpremultipliedPixels(planes, count, brightness);
}
