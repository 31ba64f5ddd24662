// The blurred, darkened background of a frame: the black fill of the canvas and, over it, the
// image enlarged by 1.1 over its cover rectangle, each blurred on its own with a Gaussian of
// standard deviation 40 px (transparent black outside) and darkened to 80 %. The blurred black
// fill shows wherever the blurred image is translucent, as along the edges of small images.
//
// The web view's canvas has no usable filter (missing by default, and a silent no-op above about
// 4096 px), so the blur is done on the pixels: the plane is rendered, at reduced scale when it
// is large, blurred in script and drawn back enlarged. Under an opaque image only the windows
// of the plane that show in the frame are rendered and blurred (backgroundWindows).
import { createCanvas, type Canvas2D } from '../pixels/canvas';
import { BACKGROUND_BRIGHTNESS, backgroundPlane, type BackgroundPlane } from './backgroundPlane';
import { planeWindows } from './backgroundWindows';
import { blurAndDarken, blurredCoverage, type BlurredBox } from './blur';
import { coverRect, enlargeRect, type FrameGeometry, type Rect } from './frameGeometry';

export const BACKGROUND_ENLARGEMENT = 1.1;

// Renders and blurs the plane pixels of `window`; gives a canvas of the window's size.
function blurredWindow(
  image: CanvasImageSource,
  enlarged: Rect,
  plane: BackgroundPlane,
  window: Rect,
  blackBox: BlurredBox,
): HTMLCanvasElement | OffscreenCanvas {
  const surface = createCanvas(window.width, window.height, true);
  if (!surface) throw new Error('Could not get 2d context');
  const planeContext = surface.context;
  // Canvas coordinates map onto the plane with the margin around them.
  const offset = plane.margin * plane.scale;
  planeContext.setTransform(plane.scale, 0, 0, plane.scale, offset - window.x, offset - window.y);
  planeContext.imageSmoothingEnabled = true;
  planeContext.imageSmoothingQuality = plane.scale < 1 ? 'high' : 'low';
  planeContext.drawImage(image, enlarged.x, enlarged.y, enlarged.width, enlarged.height);

  const pixels = planeContext.getImageData(0, 0, window.width, window.height);
  pixels.data.set(blurAndDarken(pixels.data, window.width, window.height, plane.sigma, BACKGROUND_BRIGHTNESS, blackBox));
  planeContext.putImageData(pixels, 0, 0);
  return surface.canvas;
}

// Paints the background over the canvas; with `hidden`, a part of the canvas that an opaque
// image will cover, the background there may be left out.
export function paintBlurredBackground(
  context: Canvas2D,
  image: CanvasImageSource,
  imageWidth: number,
  imageHeight: number,
  geometry: FrameGeometry,
  hidden: Rect | null = null,
): void {
  const { cw, ch } = geometry;
  const plane = backgroundPlane(geometry.width, geometry.height);
  const offset = plane.margin * plane.scale;
  const enlarged = enlargeRect(coverRect(cw, ch, imageWidth, imageHeight), BACKGROUND_ENLARGEMENT);
  // The black fill of (0, 0, cw, ch) in plane pixels.
  const columns = blurredCoverage(plane.width, offset, offset + cw * plane.scale, plane.sigma);
  const rows = blurredCoverage(plane.height, offset, offset + ch * plane.scale, plane.sigma);

  const windows = planeWindows(plane, geometry.width, geometry.height, hidden);
  for (const { plane: window, clip } of windows) {
    const blackBox = {
      columns: columns.subarray(window.x, window.x + window.width),
      rows: rows.subarray(window.y, window.y + window.height),
    };
    const blurred = blurredWindow(image, enlarged, plane, window, blackBox);
    context.save();
    if (hidden) {
      context.beginPath();
      context.rect(clip.x, clip.y, clip.width, clip.height);
      context.clip();
    }
    context.imageSmoothingEnabled = true;
    context.drawImage(
      blurred,
      window.x / plane.scale - plane.margin,
      window.y / plane.scale - plane.margin,
      window.width / plane.scale,
      window.height / plane.scale,
    );
    context.restore();
  }
}
