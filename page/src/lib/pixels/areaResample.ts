// Shrinking pixels by area: every output pixel is the mean of the input area it covers, parts of
// pixels weighted by the part covered. It never enlarges.
import type { RgbaImage } from './rgbaImage';

// For each output position along one side: the input pixels it covers and their weights.
function coverage(inputSize: number, outputSize: number): { first: Int32Array; weights: Float64Array[] } {
  const scale = inputSize / outputSize;
  const first = new Int32Array(outputSize);
  const weights: Float64Array[] = [];
  for (let o = 0; o < outputSize; o++) {
    const start = o * scale;
    const end = Math.min(inputSize, start + scale);
    const from = Math.floor(start);
    const to = Math.ceil(end);
    const w = new Float64Array(to - from);
    for (let i = from; i < to; i++) w[i - from] = (Math.min(end, i + 1) - Math.max(start, i)) / scale;
    first[o] = from;
    weights.push(w);
  }
  return { first, weights };
}

export function shrinkByArea(image: RgbaImage, width: number, height: number): RgbaImage {
  if (width > image.width || height > image.height || width < 1 || height < 1) throw new RangeError('shrinkByArea only shrinks');
  const across = coverage(image.width, width);
  const down = coverage(image.height, height);
  const source = image.rgba;
  // Columns first, into a float buffer of the input's height, then rows.
  const narrow = new Float64Array(width * image.height * 4);
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < width; x++) {
      const w = across.weights[x];
      let at = (y * image.width + across.first[x]) * 4;
      let r = 0, g = 0, b = 0, a = 0;
      for (let i = 0; i < w.length; i++, at += 4) {
        r += source[at] * w[i];
        g += source[at + 1] * w[i];
        b += source[at + 2] * w[i];
        a += source[at + 3] * w[i];
      }
      const out = (y * width + x) * 4;
      narrow[out] = r;
      narrow[out + 1] = g;
      narrow[out + 2] = b;
      narrow[out + 3] = a;
    }
  }
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    const w = down.weights[y];
    for (let x = 0; x < width; x++) {
      for (let channel = 0; channel < 4; channel++) {
        let sum = 0;
        for (let i = 0; i < w.length; i++) sum += narrow[((down.first[y] + i) * width + x) * 4 + channel] * w[i];
        rgba[(y * width + x) * 4 + channel] = Math.round(sum);
      }
    }
  }
  return { width, height, rgba };
}
