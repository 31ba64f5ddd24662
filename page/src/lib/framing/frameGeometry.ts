// Geometry of a framed image: the canvas of the target ratio that holds the image at its own
// size, where the image sits on it, and the rectangles of the blurred background.
import type { ProcessingOptions } from '../store/processingOptions';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface FrameGeometry {
  // Canvas size before rounding; the fills reach exactly this far.
  cw: number;
  ch: number;
  // Canvas size in whole pixels.
  width: number;
  height: number;
  // Top-left corner of the image at its natural size (may be a half pixel).
  imageX: number;
  imageY: number;
}

// Rounds to the nearest integer, halves up.
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

// Upright images take the vertical ratio; landscape and square ones the horizontal ratio.
export function targetRatio(w: number, h: number, verticalRatio: number, horizontalRatio: number): number {
  return h > w ? verticalRatio : horizontalRatio;
}

// The smallest rectangle of ratio r that holds a w x h image, with the image centred on it.
export function frameGeometry(w: number, h: number, r: number): FrameGeometry {
  let cw = w;
  let ch = w / r;
  if (ch < h) {
    ch = h;
    cw = h * r;
  }
  const width = roundHalfUp(cw);
  const height = roundHalfUp(ch);
  return { cw, ch, width, height, imageX: (width - w) / 2, imageY: (height - h) / 2 };
}

// The part of the last pixel column or row that a fill reaching `extent` covers.
export function lastPixelCoverage(extent: number, pixels: number): number {
  return Math.min(1, Math.max(0, extent - (pixels - 1)));
}

// The centred rectangle of the image's ratio that covers a cw x ch canvas completely.
export function coverRect(cw: number, ch: number, w: number, h: number): Rect {
  const imageRatio = w / h;
  if (imageRatio > cw / ch) {
    const width = ch * imageRatio;
    return { x: (cw - width) / 2, y: 0, width, height: ch };
  }
  const height = cw / imageRatio;
  return { x: 0, y: (ch - height) / 2, width: cw, height };
}

// The canvas on which the export settings frame a w x h image.
export function framingGeometry(w: number, h: number, ratios: Pick<ProcessingOptions, 'verticalRatio' | 'horizontalRatio'>): FrameGeometry {
  return frameGeometry(w, h, targetRatio(w, h, ratios.verticalRatio, ratios.horizontalRatio));
}

// A rectangle scaled by `factor` about its centre.
export function enlargeRect(rect: Rect, factor: number): Rect {
  const grow = (factor - 1) / 2;
  return {
    x: rect.x - grow * rect.width,
    y: rect.y - grow * rect.height,
    width: factor * rect.width,
    height: factor * rect.height,
  };
}
