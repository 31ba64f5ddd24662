// The average colour of a decoded image, for framing an image in its own colour: the mean of
// its pixels, read back from a canvas after halving the image until few enough remain.
import { createCanvas, sourceSize, type SizedCanvas, type SizedImageSource } from '../pixels/canvas';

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

const BLACK = '#000000';

// Draws `image` at `width` x `height` onto a new canvas with high-quality smoothing.
function drawReduced(image: CanvasImageSource, width: number, height: number, readBack: boolean): SizedCanvas | null {
  const surface = createCanvas(width, height, readBack);
  if (!surface) return null;
  surface.context.imageSmoothingEnabled = true;
  surface.context.imageSmoothingQuality = 'high';
  surface.context.drawImage(image, 0, 0, width, height);
  return surface;
}

// The image's pixels, halved repeatedly until few enough to read at once: each halving
// averages 2 x 2 blocks, so the mean of what is read is the mean of the image.
function reducedCanvas(image: SizedImageSource, width: number, height: number): SizedCanvas | null {
  const steps = halvingSizes(width, height);
  if (steps.length === 0) return drawReduced(image, width, height, true);
  let reduced: SizedCanvas | null = null;
  for (const [index, step] of steps.entries()) {
    reduced = drawReduced(reduced?.canvas ?? image, step.width, step.height, index === steps.length - 1);
    if (!reduced) return null;
  }
  return reduced;
}

// #rrggbb, opaque; transparent pixels do not count, and a fully transparent image gives black.
export function getAverageColor(image: SizedImageSource): string {
  const { width, height } = sourceSize(image);
  if (!(width > 0 && height > 0)) return BLACK;
  const reduced = reducedCanvas(image, width, height);
  if (!reduced) return BLACK;
  try {
    const pixels = reduced.context.getImageData(0, 0, reduced.canvas.width, reduced.canvas.height).data;
    return hexColor(meanColor(pixels));
  } catch (error) {
    console.warn('Could not get average color', error);
    return BLACK;
  }
}
