// Paints the frame of a framed image: a flat fill, or the blurred background under a 50 % tint.
import { paintBlurredBackground } from './blurredBackground';
import { sourceSize, type Canvas2D, type SizedImageSource } from './canvas';
import type { FrameGeometry } from './framing';

export const TINT_ALPHA = 0.5;

export function paintFrame(
  context: Canvas2D,
  image: SizedImageSource,
  geometry: FrameGeometry,
  color: string,
  blurred: boolean,
): void {
  const { cw, ch } = geometry;
  if (!blurred) {
    context.fillStyle = color;
    context.fillRect(0, 0, cw, ch);
    return;
  }
  const { width, height } = sourceSize(image);
  // An offscreen canvas's context draws exactly like a canvas element's.
  paintBlurredBackground(context as CanvasRenderingContext2D, image, width, height, geometry);
  context.globalAlpha = TINT_ALPHA;
  context.fillStyle = color;
  context.fillRect(0, 0, cw, ch);
  context.globalAlpha = 1;
}
