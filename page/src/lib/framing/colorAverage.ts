// Pure helpers of the average colour: the mean of read pixels and the sizes of the downscale.

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

// Pixels read back at most this many at once; larger images are halved until they fit.
export const AVERAGE_READ_PIXELS = 1 << 20;

// The colour mean of un-premultiplied RGBA bytes, each pixel weighted by its alpha (as a
// downscale on premultiplied values weights it). Fully transparent pixels give black.
export function meanColor(pixels: ArrayLike<number>): Rgb {
  let red = 0;
  let green = 0;
  let blue = 0;
  let weight = 0;
  for (let p = 0; p + 3 < pixels.length; p += 4) {
    const a = pixels[p + 3];
    red += pixels[p] * a;
    green += pixels[p + 1] * a;
    blue += pixels[p + 2] * a;
    weight += a;
  }
  if (weight === 0) return { r: 0, g: 0, b: 0 };
  return { r: red / weight, g: green / weight, b: blue / weight };
}

function hexByte(value: number): string {
  const byte = Math.min(255, Math.max(0, Math.floor(value + 0.5)));
  return byte.toString(16).padStart(2, '0');
}

// #rrggbb with lower-case digits; channels are rounded to whole levels.
export function hexColor({ r, g, b }: Rgb): string {
  return `#${hexByte(r)}${hexByte(g)}${hexByte(b)}`;
}

export interface Size {
  width: number;
  height: number;
}

// The sizes of the successive halvings of a w x h image until its area is at most `maxPixels`.
// Empty when the image fits as it is.
export function halvingSizes(w: number, h: number, maxPixels: number = AVERAGE_READ_PIXELS): Size[] {
  const sizes: Size[] = [];
  let width = w;
  let height = h;
  while (width * height > maxPixels) {
    width = Math.ceil(width / 2);
    height = Math.ceil(height / 2);
    sizes.push({ width, height });
  }
  return sizes;
}
