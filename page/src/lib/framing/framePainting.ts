// Paints the frame of a framed image: a flat fill, or the blurred background under a 50 % tint.
import { sourceSize, type Canvas2D, type SizedImageSource } from '../pixels/canvas';
import { frameRects } from './backgroundWindows';
import { paintBlurredBackground } from './blurredBackground';
import type { FrameGeometry, Rect } from './frameGeometry';

export const TINT_ALPHA = 0.5;

// Fills (0, 0, cw, ch) with the context's fill style; with `hidden`, not that part (which an
// opaque image will cover), through a clip so that the frame's pixels stay as they would be.
function fillFrame(context: Canvas2D, geometry: FrameGeometry, hidden: Rect | null): void {
  context.save();
  if (hidden) {
    context.beginPath();
    for (const rect of frameRects(geometry.width, geometry.height, hidden)) context.rect(rect.x, rect.y, rect.width, rect.height);
    context.clip();
  }
  context.fillRect(0, 0, geometry.cw, geometry.ch);
  context.restore();
}

// `hidden`: a part of the canvas that the (opaque) image will cover, which need not be painted.
export function paintFrame(
  context: Canvas2D,
  image: SizedImageSource,
  geometry: FrameGeometry,
  color: string,
  blurred: boolean,
  hidden: Rect | null = null,
): void {
  if (!blurred) {
    context.fillStyle = color;
    fillFrame(context, geometry, hidden);
    return;
  }
  const { width, height } = sourceSize(image);
  paintBlurredBackground(context, image, width, height, geometry, hidden);
  context.globalAlpha = TINT_ALPHA;
  context.fillStyle = color;
  fillFrame(context, geometry, hidden);
  context.globalAlpha = 1;
}
