// Gaussian blur of RGBA pixels, approximated by successive extended box filters on
// premultiplied values, with transparent black everywhere outside the pixels given.
//
// An extended box has integer radius r plus a fractional weight on the two taps at r + 1, so
// that its variance can match any target exactly (Gwosdek, Grewenig, Bruhn and Weickert,
// "Theoretical foundations of Gaussian convolution by extended box filtering", 2011).

export interface ExtendedBox {
  radius: number;
  // Weight of the taps at distance radius + 1, in [0, 1).
  edgeWeight: number;
}

// Six passes keep the largest deviation from a true Gaussian within about 2.5 levels of 255.
export const BOX_PASSES = 6;

// One box pass of an n-pass cascade whose total variance is sigma squared.
export function extendedBoxFor(sigma: number, passes: number = BOX_PASSES): ExtendedBox {
  const variance = (sigma * sigma) / passes;
  // Largest r whose plain box variance r(r + 1) / 3 stays within the target.
  let radius = Math.floor(Math.sqrt(3 * variance + 0.25) - 0.5);
  while ((radius + 1) * (radius + 2) / 3 <= variance) radius += 1;
  while (radius > 0 && radius * (radius + 1) / 3 > variance) radius -= 1;
  const width = 2 * radius + 1;
  const plainMoment = (radius * (radius + 1) * width) / 3;
  const edgeWeight = (variance * width - plainMoment) / (2 * ((radius + 1) ** 2 - variance));
  return { radius, edgeWeight: Math.min(Math.max(edgeWeight, 0), 1) };
}

// One extended box pass over `length` samples of src into dst; samples outside count as 0.
function boxPass(src: Float64Array, dst: Float64Array, length: number, box: ExtendedBox): void {
  const { radius, edgeWeight } = box;
  const norm = 1 / (2 * radius + 1 + 2 * edgeWeight);
  let sum = 0;
  for (let i = 0; i <= radius && i < length; i++) sum += src[i];
  for (let i = 0; i < length; i++) {
    const outer = i - radius - 1;
    const next = i + radius + 1;
    const left = outer >= 0 ? src[outer] : 0;
    const right = next < length ? src[next] : 0;
    dst[i] = (sum + edgeWeight * (left + right)) * norm;
    // Slide the window [i - r, i + r] one step to the right.
    sum += right;
    if (i - radius >= 0) sum -= src[i - radius];
  }
}

// Blurs one line in place. `line` holds the samples in [pad, pad + count) and zeros around them;
// `pad` must be at least passes x (radius + 1), so that nothing spreads past the buffer's ends.
function blurLine(line: Float64Array, scratch: Float64Array, box: ExtendedBox, passes: number): void {
  let src = line;
  let dst = scratch;
  for (let pass = 0; pass < passes; pass++) {
    boxPass(src, dst, line.length, box);
    [src, dst] = [dst, src];
  }
  if (src !== line) line.set(src);
}

interface LineBuffers {
  line: Float64Array;
  scratch: Float64Array;
  pad: number;
}

function lineBuffers(count: number, box: ExtendedBox, passes: number): LineBuffers {
  const pad = passes * (box.radius + 1);
  const length = count + 2 * pad;
  return { line: new Float64Array(length), scratch: new Float64Array(length), pad };
}

// Blurs a plane of width x height samples (row-major) in place.
export function blurPlane(
  plane: Float32Array,
  width: number,
  height: number,
  sigma: number,
  passes: number = BOX_PASSES,
): void {
  if (width === 0 || height === 0 || sigma <= 0) return;
  const box = extendedBoxFor(sigma, passes);

  const rows = lineBuffers(width, box, passes);
  for (let y = 0; y < height; y++) {
    const offset = y * width;
    rows.line.fill(0);
    for (let x = 0; x < width; x++) rows.line[rows.pad + x] = plane[offset + x];
    blurLine(rows.line, rows.scratch, box, passes);
    for (let x = 0; x < width; x++) plane[offset + x] = rows.line[rows.pad + x];
  }

  const columns = lineBuffers(height, box, passes);
  for (let x = 0; x < width; x++) {
    columns.line.fill(0);
    for (let y = 0; y < height; y++) columns.line[columns.pad + y] = plane[y * width + x];
    blurLine(columns.line, columns.scratch, box, passes);
    for (let y = 0; y < height; y++) plane[y * width + x] = columns.line[columns.pad + y];
  }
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

// Gaussian blur with standard deviation `sigma` followed by brightness(`brightness`), on
// un-premultiplied RGBA bytes as a canvas reads and writes them. Returns new bytes.
export function blurAndDarken(
  pixels: Uint8ClampedArray,
  width: number,
  height: number,
  sigma: number,
  brightness: number,
): Uint8ClampedArray {
  const count = width * height;
  const planes = premultipliedPlanes(pixels, count);
  for (const plane of planes) blurPlane(plane, width, height, sigma);
  return unpremultipliedPixels(planes, count, brightness);
}
