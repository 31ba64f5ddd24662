// Paints the frame of a framed image: a flat fill, or the blurred background under a 50 % tint.
import type { Canvas2D, SizedImageSource } from '../pixels/canvas';
import { frameRects } from './backgroundWindows';
import type { BlurredBackground } from './blurredBackground';
import type { FrameGeometry, Rect } from './frameGeometry';

export const TINT_ALPHA = 0.5;

// A photo to frame: what is drawn, and the photo's own size, around which the frame is built.
// A reduced copy of a photo (for a preview) is drawn at the photo's size and frames as it does.
export interface FramingSource {
  image: SizedImageSource;
  width: number;
  height: number;
}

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

// Paints the frame with `color`, over `background` when there is one. `hidden`: a part of the
// canvas that the (opaque) image will cover, which need not be painted.
export function paintFrame(
  context: Canvas2D,
  geometry: FrameGeometry,
  color: string,
  background: BlurredBackground | null,
  hidden: Rect | null = null,
): void {
  if (!background) {
    context.fillStyle = color;
    fillFrame(context, geometry, hidden);
    return;
  }
  background.paint(context);
  context.globalAlpha = TINT_ALPHA;
  context.fillStyle = color;
  fillFrame(context, geometry, hidden);
  context.globalAlpha = 1;
}
