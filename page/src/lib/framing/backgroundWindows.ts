// Where the blurred background shows. Under an opaque image only the image is seen, so only the
// frame around it needs the blurred plane: the plane is rendered and blurred in windows that
// cover the frame (with the blur's reach beyond it towards the image) and each window paints
// only its part of the frame. Windows share the plane's scale and position, so what they paint
// is what the whole plane would paint there.
import type { BackgroundPlane } from './backgroundPlane';
import type { Rect } from './frameGeometry';

// Standard deviations of blur beyond the last needed plane pixel that a window still takes in;
// what lies further changes the result by far less than a level.
export const WINDOW_REACH_SIGMAS = 5;

export interface PlaneWindow {
  // Plane pixels that the window renders and blurs (whole pixels).
  plane: Rect;
  // Canvas pixels that the window paints.
  clip: Rect;
}

// The canvas pixels that an opaque image drawn at (x, y) covers completely. An edge at a
// fraction of a pixel is resampled and blends with what lies below: a pixel more is left out
// there.
export function coveredInterior(x: number, y: number, w: number, h: number, canvasW: number, canvasH: number): Rect | null {
  const start = (at: number) => (Number.isInteger(at) ? at : Math.ceil(at) + 1);
  const end = (at: number) => (Number.isInteger(at) ? at : Math.floor(at) - 1);
  const left = Math.max(0, start(x));
  const top = Math.max(0, start(y));
  const right = Math.min(canvasW, end(x + w));
  const bottom = Math.min(canvasH, end(y + h));
  return right > left && bottom > top ? { x: left, y: top, width: right - left, height: bottom - top } : null;
}

// The canvas less `interior`, as up to four rectangles: above, below, left and right of it.
export function frameRects(canvasW: number, canvasH: number, interior: Rect): Rect[] {
  const bottom = interior.y + interior.height;
  const right = interior.x + interior.width;
  return [
    { x: 0, y: 0, width: canvasW, height: interior.y },
    { x: 0, y: bottom, width: canvasW, height: canvasH - bottom },
    { x: 0, y: interior.y, width: interior.x, height: interior.height },
    { x: right, y: interior.y, width: canvasW - right, height: interior.height },
  ].filter((rect) => rect.width > 0 && rect.height > 0);
}

// The windows of `plane` that paint a canvas of canvasW x canvasH whose `interior` is hidden
// (the whole plane in one window when nothing is hidden or windows would not save work).
export function planeWindows(plane: BackgroundPlane, canvasW: number, canvasH: number, interior: Rect | null): PlaneWindow[] {
  const whole = [{ plane: { x: 0, y: 0, width: plane.width, height: plane.height }, clip: { x: 0, y: 0, width: canvasW, height: canvasH } }];
  if (!interior) return whole;
  const reach = Math.ceil(WINDOW_REACH_SIGMAS * plane.sigma) + 1;
  const toPlane = (canvas: number) => (canvas + plane.margin) * plane.scale;
  // Plane pixels that painting canvas pixels [from, to) on one axis samples, with the blur's reach.
  const span = (from: number, to: number, size: number): [number, number] => [
    Math.max(0, Math.floor(toPlane(from)) - reach),
    Math.min(size, Math.ceil(toPlane(to)) + reach),
  ];
  const windows = frameRects(canvasW, canvasH, interior).map((clip) => {
    // A window reaches the plane's edge on the side of the canvas's edge, as the whole plane does.
    const [x0, x1] = span(clip.x, clip.x + clip.width, plane.width);
    const [y0, y1] = span(clip.y, clip.y + clip.height, plane.height);
    const left = clip.x === 0 ? 0 : x0;
    const top = clip.y === 0 ? 0 : y0;
    const right = clip.x + clip.width === canvasW ? plane.width : x1;
    const bottom = clip.y + clip.height === canvasH ? plane.height : y1;
    return { plane: { x: left, y: top, width: right - left, height: bottom - top }, clip };
  });
  const windowArea = windows.reduce((sum, window) => sum + window.plane.width * window.plane.height, 0);
  return windowArea < plane.width * plane.height ? windows : whole;
}
