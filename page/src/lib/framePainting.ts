// Paints the frame of a framed image: a flat fill, or the blurred background under a 50 % tint.
import { paintBlurredBackground } from './blurredBackground';
import type { FrameGeometry } from './framing';

export const TINT_ALPHA = 0.5;

export function paintFrame(
  context: CanvasRenderingContext2D,
  image: HTMLImageElement,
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
  paintBlurredBackground(context, image, image.naturalWidth, image.naturalHeight, geometry);
  context.globalAlpha = TINT_ALPHA;
  context.fillStyle = color;
  context.fillRect(0, 0, cw, ch);
  context.globalAlpha = 1;
}
