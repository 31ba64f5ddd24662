// What a framed image must look like, computed independently of the page in plain floating
// point: the canvas geometry and the blurred background with an exact (sampled, normalised)
// Gaussian. Each draw is filtered on its own and composited source-over on premultiplied values,
// as the canvas drawing model defines it.
import type { Bitmap, Rgba } from './images.js';

export const SIGMA = 40;
export const BRIGHTNESS = 0.8;
export const ENLARGEMENT = 1.1;
export const TINT = 0.5;

export interface Geometry {
  cw: number;
  ch: number;
  width: number;
  height: number;
  imageX: number;
  imageY: number;
}

export function geometry(w: number, h: number, verticalRatio = 0.8, horizontalRatio = 1.25): Geometry {
  const r = h > w ? verticalRatio : horizontalRatio;
  let cw = w;
  let ch = w / r;
  if (ch < h) {
    ch = h;
    cw = h * r;
  }
  const width = Math.floor(cw + 0.5);
  const height = Math.floor(ch + 0.5);
  return { cw, ch, width, height, imageX: (width - w) / 2, imageY: (height - h) / 2 };
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

// The cover rectangle of a w x h image on a cw x ch canvas, enlarged by 1.1 about its centre.
export function enlargedCover(cw: number, ch: number, w: number, h: number): Box {
  const ratio = w / h;
  const cover =
    ratio > cw / ch
      ? { x: (cw - ch * ratio) / 2, y: 0, width: ch * ratio, height: ch }
      : { x: 0, y: (ch - cw / ratio) / 2, width: cw, height: cw / ratio };
  const grow = (ENLARGEMENT - 1) / 2;
  return {
    x: cover.x - grow * cover.width,
    y: cover.y - grow * cover.height,
    width: ENLARGEMENT * cover.width,
    height: ENLARGEMENT * cover.height,
  };
}

// Premultiplied float RGBA on a plane of `width` x `height` whose pixel (0, 0) is canvas pixel
// (-margin, -margin).
interface Plane {
  width: number;
  height: number;
  margin: number;
  data: Float64Array;
}

function newPlane(canvasWidth: number, canvasHeight: number, margin: number): Plane {
  const width = canvasWidth + 2 * margin;
  const height = canvasHeight + 2 * margin;
  return { width, height, margin, data: new Float64Array(width * height * 4) };
}

// How much of the pixel interval [p, p + 1] lies inside [from, to].
function overlap(p: number, from: number, to: number): number {
  return Math.max(0, Math.min(p + 1, to) - Math.max(p, from));
}

// Renders a filled rectangle (canvas coordinates) alone onto the plane.
function fillRect(plane: Plane, box: Box, color: Rgba, alphaScale: number): void {
  const [r, g, b, a] = color;
  const alpha = (a / 255) * alphaScale;
  for (let py = 0; py < plane.height; py++) {
    const cy = overlap(py - plane.margin, box.y, box.y + box.height);
    if (cy === 0) continue;
    for (let px = 0; px < plane.width; px++) {
      const coverage = cy * overlap(px - plane.margin, box.x, box.x + box.width);
      if (coverage === 0) continue;
      const i = (py * plane.width + px) * 4;
      const k = alpha * coverage;
      plane.data[i] = (r / 255) * k;
      plane.data[i + 1] = (g / 255) * k;
      plane.data[i + 2] = (b / 255) * k;
      plane.data[i + 3] = k;
    }
  }
}

// Bilinear sample of the image at (u, v) in image pixel coordinates, edges clamped; premultiplied.
function sample(image: Bitmap, u: number, v: number): [number, number, number, number] {
  const x = Math.min(Math.max(u - 0.5, 0), image.width - 1);
  const y = Math.min(Math.max(v - 0.5, 0), image.height - 1);
  const x0 = Math.floor(x);
  const y0 = Math.floor(y);
  const x1 = Math.min(x0 + 1, image.width - 1);
  const y1 = Math.min(y0 + 1, image.height - 1);
  const fx = x - x0;
  const fy = y - y0;
  const out: [number, number, number, number] = [0, 0, 0, 0];
  const add = (xx: number, yy: number, weight: number) => {
    const i = (yy * image.width + xx) * 4;
    const alpha = image.data[i + 3] / 255;
    out[0] += (weight * image.data[i] * alpha) / 255;
    out[1] += (weight * image.data[i + 1] * alpha) / 255;
    out[2] += (weight * image.data[i + 2] * alpha) / 255;
    out[3] += weight * alpha;
  };
  add(x0, y0, (1 - fx) * (1 - fy));
  add(x1, y0, fx * (1 - fy));
  add(x0, y1, (1 - fx) * fy);
  add(x1, y1, fx * fy);
  return out;
}

// Renders the whole image scaled into `box` (canvas coordinates) alone onto the plane.
function drawImage(plane: Plane, image: Bitmap, box: Box): void {
  for (let py = 0; py < plane.height; py++) {
    const cy = py - plane.margin;
    const coverY = overlap(cy, box.y, box.y + box.height);
    if (coverY === 0) continue;
    const v = ((cy + 0.5 - box.y) / box.height) * image.height;
    for (let px = 0; px < plane.width; px++) {
      const cx = px - plane.margin;
      const coverage = coverY * overlap(cx, box.x, box.x + box.width);
      if (coverage === 0) continue;
      const u = ((cx + 0.5 - box.x) / box.width) * image.width;
      const [r, g, b, a] = sample(image, u, v);
      const i = (py * plane.width + px) * 4;
      plane.data[i] = r * coverage;
      plane.data[i + 1] = g * coverage;
      plane.data[i + 2] = b * coverage;
      plane.data[i + 3] = a * coverage;
    }
  }
}

function gaussianKernel(sigma: number, radius: number): Float64Array {
  const kernel = new Float64Array(2 * radius + 1);
  let sum = 0;
  for (let k = -radius; k <= radius; k++) {
    kernel[k + radius] = Math.exp(-(k * k) / (2 * sigma * sigma));
    sum += kernel[k + radius];
  }
  for (let k = 0; k < kernel.length; k++) kernel[k] /= sum;
  return kernel;
}

// One channel of the plane, row by row.
function channel(plane: Plane, c: number): Float64Array {
  const out = new Float64Array(plane.width * plane.height);
  for (let i = 0; i < out.length; i++) out[i] = plane.data[i * 4 + c];
  return out;
}

// Gaussian blur of the plane (zero outside it), then brightness on red, green and blue; only the
// canvas part of the plane is kept, as a W x H premultiplied layer.
function blurToCanvas(plane: Plane, sigma: number, brightness: number, width: number, height: number): Float64Array {
  const radius = Math.ceil(4 * sigma);
  if (radius > plane.margin) throw new Error('the plane is too small for the blur');
  const kernel = gaussianKernel(sigma, radius);
  const out = new Float64Array(width * height * 4);
  const rows = new Float64Array(plane.height * width);
  for (let c = 0; c < 4; c++) {
    const source = channel(plane, c);
    // An empty channel (the colour of a black fill) stays empty.
    if (source.every((value) => value === 0)) continue;
    // Horizontal pass over every plane row, only for the canvas columns.
    for (let py = 0; py < plane.height; py++) {
      const rowStart = py * plane.width + plane.margin - radius;
      for (let x = 0; x < width; x++) {
        let sum = 0;
        const from = rowStart + x;
        for (let k = 0; k < kernel.length; k++) sum += kernel[k] * source[from + k];
        rows[py * width + x] = sum;
      }
    }
    const scale = c === 3 ? 1 : brightness;
    for (let y = 0; y < height; y++) {
      const top = y + plane.margin - radius;
      for (let x = 0; x < width; x++) {
        let sum = 0;
        for (let k = 0; k < kernel.length; k++) sum += kernel[k] * rows[(top + k) * width + x];
        out[(y * width + x) * 4 + c] = sum * scale;
      }
    }
  }
  return out;
}

// Source-over of a premultiplied layer onto the premultiplied canvas.
function compositeOver(canvas: Float64Array, layer: Float64Array): void {
  for (let i = 0; i < canvas.length; i += 4) {
    const keep = 1 - layer[i + 3];
    for (let c = 0; c < 4; c++) canvas[i + c] = layer[i + c] + canvas[i + c] * keep;
  }
}

function canvasLayer(plane: Plane, width: number, height: number): Float64Array {
  const out = new Float64Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    const from = ((y + plane.margin) * plane.width + plane.margin) * 4;
    out.set(plane.data.subarray(from, from + width * 4), y * width * 4);
  }
  return out;
}

function toBytes(canvas: Float64Array, width: number, height: number): Bitmap {
  const data = new Uint8Array(width * height * 4);
  for (let i = 0; i < canvas.length; i += 4) {
    const a = canvas[i + 3];
    if (a <= 0) continue;
    for (let c = 0; c < 3; c++) data[i + c] = Math.round(Math.min(1, canvas[i + c] / a) * 255);
    data[i + 3] = Math.round(Math.min(1, a) * 255);
  }
  return { width, height, data };
}

// The framed image with the blurred background, for an image drawn at whole-pixel offsets.
export function blurredFrameReference(image: Bitmap, frameColor: Rgba, verticalRatio = 0.8, horizontalRatio = 1.25): Bitmap {
  const g = geometry(image.width, image.height, verticalRatio, horizontalRatio);
  if (!Number.isInteger(g.imageX) || !Number.isInteger(g.imageY)) throw new Error('the reference draws whole-pixel offsets only');
  const margin = Math.ceil(4 * SIGMA);
  const canvas = new Float64Array(g.width * g.height * 4);
  const whole: Box = { x: 0, y: 0, width: g.cw, height: g.ch };

  const fill = newPlane(g.width, g.height, margin);
  fillRect(fill, whole, [0, 0, 0, 255], 1);
  compositeOver(canvas, blurToCanvas(fill, SIGMA, BRIGHTNESS, g.width, g.height));

  const enlarged = newPlane(g.width, g.height, margin);
  drawImage(enlarged, image, enlargedCover(g.cw, g.ch, image.width, image.height));
  compositeOver(canvas, blurToCanvas(enlarged, SIGMA, BRIGHTNESS, g.width, g.height));

  const tint = newPlane(g.width, g.height, 0);
  fillRect(tint, whole, frameColor, TINT);
  compositeOver(canvas, canvasLayer(tint, g.width, g.height));

  const photo = newPlane(g.width, g.height, 0);
  drawImage(photo, image, { x: g.imageX, y: g.imageY, width: image.width, height: image.height });
  compositeOver(canvas, canvasLayer(photo, g.width, g.height));
  return toBytes(canvas, g.width, g.height);
}

// The largest difference on any channel between two images of the same size, and where.
export function largestDifference(a: Bitmap, b: Bitmap): { difference: number; x: number; y: number } {
  if (a.width !== b.width || a.height !== b.height) throw new Error('the images differ in size');
  let worst = { difference: 0, x: 0, y: 0 };
  for (let i = 0; i < a.data.length; i++) {
    const difference = Math.abs(a.data[i] - b.data[i]);
    if (difference > worst.difference) {
      const pixel = Math.floor(i / 4);
      worst = { difference, x: pixel % a.width, y: Math.floor(pixel / a.width) };
    }
  }
  return worst;
}
