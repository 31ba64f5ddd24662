import { describe, expect, it } from 'vitest';
import { blurAndDarken, blurPlane, blurredCoverage } from '../src/lib/framing/blur';

// Exact Gaussian blur of premultiplied planes on an infinite plane that is transparent black
// outside the given pixels: a sampled kernel out to 5 sigma, normalised to 1.
function gaussianKernel(sigma: number): { radius: number; weights: Float64Array } {
  const radius = Math.ceil(5 * sigma);
  const weights = new Float64Array(2 * radius + 1);
  let total = 0;
  for (let d = -radius; d <= radius; d++) {
    weights[d + radius] = Math.exp(-(d * d) / (2 * sigma * sigma));
    total += weights[d + radius];
  }
  for (let i = 0; i < weights.length; i++) weights[i] /= total;
  return { radius, weights };
}

function exactBlurPlane(plane: Float64Array, width: number, height: number, sigma: number): Float64Array {
  const { radius, weights } = gaussianKernel(sigma);
  const rows = new Float64Array(plane.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let sum = 0;
      for (let d = -radius; d <= radius; d++) {
        const sx = x + d;
        if (sx >= 0 && sx < width) sum += plane[y * width + sx] * weights[d + radius];
      }
      rows[y * width + x] = sum;
    }
  }
  const out = new Float64Array(plane.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let sum = 0;
      for (let d = -radius; d <= radius; d++) {
        const sy = y + d;
        if (sy >= 0 && sy < height) sum += rows[sy * width + x] * weights[d + radius];
      }
      out[y * width + x] = sum;
    }
  }
  return out;
}

type Paint = (x: number, y: number) => [number, number, number, number] | null;

function makeImage(width: number, height: number, paint: Paint): Uint8ClampedArray {
  const pixels = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const colour = paint(x, y);
      if (colour) pixels.set(colour, (y * width + x) * 4);
    }
  }
  return pixels;
}

// Largest differences, in levels of 255, between the blurred pixels and the exact blur:
// alpha, and red/green/blue premultiplied by alpha (as the canvas composites them).
function deviations(pixels: Uint8ClampedArray, width: number, height: number, sigma: number, brightness: number) {
  const count = width * height;
  const planes = [0, 1, 2, 3].map(() => new Float64Array(count));
  for (let i = 0; i < count; i++) {
    const a = pixels[i * 4 + 3];
    for (let c = 0; c < 3; c++) planes[c][i] = (pixels[i * 4 + c] * a) / 255;
    planes[3][i] = a;
  }
  const expected = planes.map((plane) => exactBlurPlane(plane, width, height, sigma));
  const actual = blurAndDarken(pixels, width, height, sigma, brightness);
  let alpha = 0;
  let colour = 0;
  for (let i = 0; i < count; i++) {
    const a = actual[i * 4 + 3];
    alpha = Math.max(alpha, Math.abs(a - expected[3][i]));
    for (let c = 0; c < 3; c++) {
      const got = (actual[i * 4 + c] * a) / 255;
      colour = Math.max(colour, Math.abs(got - expected[c][i] * brightness));
    }
  }
  return { alpha, colour };
}

// Hard edges, a bar 1.5 sigma wide, a translucent square and a transparent strip.
function testScene(width: number, height: number, sigma: number): Uint8ClampedArray {
  const bar = Math.round(1.5 * sigma);
  return makeImage(width, height, (x, y) => {
    if (y < height / 8) return null;
    if (x > width / 2 && x <= width / 2 + bar) return [255, 255, 255, 255];
    if (x > width * 0.3 && x < width * 0.45 && y > height * 0.3 && y < height * 0.55) return [0, 255, 0, 128];
    return x < width / 2 ? [255, 0, 0, 255] : [0, 0, 255, 255];
  });
}

describe('recursive Gaussian blur', () => {
  // What remains is the rounding to whole levels of the result.
  it.each([40, 10, 2.5])('stays within 1.5 levels of an exact Gaussian of sigma %f', (sigma) => {
    const width = Math.round(7 * sigma) + 40;
    const height = Math.round(5 * sigma) + 30;
    const { alpha, colour } = deviations(testScene(width, height, sigma), width, height, sigma, 1);
    expect(alpha).toBeLessThanOrEqual(1.5);
    expect(colour).toBeLessThanOrEqual(1.5);
  });

  it('darkens red, green and blue to 80 % and leaves alpha alone', () => {
    const sigma = 10;
    const width = 160;
    const height = 120;
    const pixels = makeImage(width, height, (x, y) => (x > 20 && x < 140 && y > 20 && y < 100 ? [200, 100, 50, 255] : null));
    const { alpha, colour } = deviations(pixels, width, height, sigma, 0.8);
    expect(alpha).toBeLessThanOrEqual(1.5);
    expect(colour).toBeLessThanOrEqual(1.5);
    const centre = blurAndDarken(pixels, width, height, sigma, 0.8).subarray((60 * width + 80) * 4, (60 * width + 80) * 4 + 4);
    expect([...centre]).toEqual([160, 80, 40, 255]);
  });

  it('blurs towards transparent black outside: an opaque image fades to half at its edges', () => {
    const width = 400;
    const height = 400;
    const pixels = makeImage(width, height, () => [0, 0, 0, 255]);
    const out = blurAndDarken(pixels, width, height, 40, 0.8);
    const alphaAt = (x: number, y: number) => out[(y * width + x) * 4 + 3];
    expect(alphaAt(200, 200)).toBe(255);
    // The first pixel's centre lies half a pixel inside: a little over half, a quarter in a corner.
    expect(Math.abs(alphaAt(0, 200) - 0.505 * 255)).toBeLessThanOrEqual(1);
    expect(Math.abs(alphaAt(0, 0) - 0.505 * 0.505 * 255)).toBeLessThanOrEqual(1);
  });

  it('leaves a fully transparent image transparent black', () => {
    const out = blurAndDarken(new Uint8ClampedArray(50 * 40 * 4), 50, 40, 5, 0.8);
    expect(out.every((value) => value === 0)).toBe(true);
  });

  it.each([40, 7.5, 1])('matches the exact impulse response of sigma %f to 1/1000 of its peak', (sigma) => {
    const size = Math.ceil(12 * sigma) + 1;
    const centre = (size - 1) / 2;
    const plane = new Float32Array(size * size);
    plane[centre * size + centre] = 1;
    blurPlane(plane, size, size, sigma);
    const impulse = new Float64Array(size * size);
    impulse[centre * size + centre] = 1;
    const expected = exactBlurPlane(impulse, size, size, sigma);
    const peak = expected[centre * size + centre];
    let worst = 0;
    let total = 0;
    for (let i = 0; i < plane.length; i++) {
      worst = Math.max(worst, Math.abs(plane[i] - expected[i]));
      total += plane[i];
    }
    expect(worst / peak).toBeLessThan(1e-3);
    expect(total).toBeCloseTo(1, 3);
  });

  it('blurs the coverage of an interval along a line, with transparent black outside', () => {
    const line = blurredCoverage(400, 100, 300.5, 10);
    expect(line[200]).toBeCloseTo(1, 4);
    // Pixel 100's centre lies half a pixel inside the interval.
    expect(line[100]).toBeCloseTo(0.52, 2);
    expect(line[0]).toBeCloseTo(0, 6);
    expect(line[399]).toBeCloseTo(0, 6);
    // A quarter-covered last pixel makes the far edge a little lower than a whole one would.
    expect(line[300]).toBeLessThan(line[100]);
  });

  it('shows a black rectangle, blurred on its own, where the blurred image is translucent', () => {
    const sigma = 10;
    const width = 160;
    const height = 120;
    // The image fills the right half; the black rectangle lies across the middle.
    const pixels = makeImage(width, height, (x) => (x >= 80 ? [200, 100, 50, 255] : null));
    const [x0, x1, y0, y1] = [30, 130.5, 40, 80.25];
    const box = {
      columns: blurredCoverage(width, x0, x1, sigma),
      rows: blurredCoverage(height, y0, y1, sigma),
    };
    const out = blurAndDarken(pixels, width, height, sigma, 0.8, box);

    const count = width * height;
    const black = new Float64Array(count);
    const imageAlpha = new Float64Array(count);
    const imageRed = new Float64Array(count);
    for (let y = 0; y < height; y++) {
      const cy = Math.max(0, Math.min(y + 1, y1) - Math.max(y, y0));
      for (let x = 0; x < width; x++) {
        black[y * width + x] = cy * Math.max(0, Math.min(x + 1, x1) - Math.max(x, x0));
        imageAlpha[y * width + x] = x >= 80 ? 1 : 0;
        imageRed[y * width + x] = x >= 80 ? 200 : 0;
      }
    }
    const blurredBlack = exactBlurPlane(black, width, height, sigma);
    const blurredAlpha = exactBlurPlane(imageAlpha, width, height, sigma);
    const blurredRed = exactBlurPlane(imageRed, width, height, sigma);
    let alpha = 0;
    let red = 0;
    for (let i = 0; i < count; i++) {
      const a = blurredAlpha[i] + blurredBlack[i] * (1 - blurredAlpha[i]);
      alpha = Math.max(alpha, Math.abs(out[i * 4 + 3] - a * 255));
      // Black adds nothing to the premultiplied colour.
      red = Math.max(red, Math.abs((out[i * 4] * out[i * 4 + 3]) / 255 - blurredRed[i] * 0.8));
    }
    expect(alpha).toBeLessThanOrEqual(1.5);
    expect(red).toBeLessThanOrEqual(1.5);
    // Left of the image, in the middle of the rectangle, only the black shows.
    expect([...out.subarray((60 * width + 35) * 4, (60 * width + 35) * 4 + 4)].slice(0, 3)).toEqual([0, 0, 0]);
  });
});
