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
import { BACKGROUND_BRIGHTNESS, BACKGROUND_SIGMA, backgroundPlane, FULL_SCALE_PLANE_PIXELS, type BackgroundPlane } from './backgroundPlane';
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

// One blurred window of the plane, ready to be drawn: its canvas, where it goes on the frame's
// canvas and the part of that canvas it paints (null: everything it covers).
interface BlurredPiece {
  canvas: HTMLCanvasElement | OffscreenCanvas;
  x: number;
  y: number;
  width: number;
  height: number;
  clip: Rect | null;
}

// The background, rendered and blurred once and then painted onto any part of the frame's
// canvas (stripe by stripe): the windows hold the plane at its reduced scale.
export class BlurredBackground {
  private constructor(private pieces: BlurredPiece[]) {}

  // Renders and blurs the background of `image` for `geometry`; with `hidden`, a part of the
  // canvas that an opaque image will cover, the background there may be left out. `image` is
  // drawn as an image of imageWidth x imageHeight whatever its own size. `outputScale`: the
  // painted context's pixels per canvas pixel (below 1 when the framing is shown smaller), which
  // the plane need not exceed.
  static render(
    image: CanvasImageSource,
    imageWidth: number,
    imageHeight: number,
    geometry: FrameGeometry,
    hidden: Rect | null = null,
    outputScale = 1,
  ): BlurredBackground {
    const { cw, ch } = geometry;
    const plane = backgroundPlane(geometry.width, geometry.height, BACKGROUND_SIGMA, FULL_SCALE_PLANE_PIXELS, outputScale);
    const offset = plane.margin * plane.scale;
    const enlarged = enlargeRect(coverRect(cw, ch, imageWidth, imageHeight), BACKGROUND_ENLARGEMENT);
    // The black fill of (0, 0, cw, ch) in plane pixels.
    const columns = blurredCoverage(plane.width, offset, offset + cw * plane.scale, plane.sigma);
    const rows = blurredCoverage(plane.height, offset, offset + ch * plane.scale, plane.sigma);
    const pieces = planeWindows(plane, geometry.width, geometry.height, hidden).map(({ plane: window, clip }) => {
      const blackBox = {
        columns: columns.subarray(window.x, window.x + window.width),
        rows: rows.subarray(window.y, window.y + window.height),
      };
      return {
        canvas: blurredWindow(image, enlarged, plane, window, blackBox),
        x: window.x / plane.scale - plane.margin,
        y: window.y / plane.scale - plane.margin,
        width: window.width / plane.scale,
        height: window.height / plane.scale,
        clip: hidden ? clip : null,
      };
    });
    return new BlurredBackground(pieces);
  }

  // Paints the background over `context`, whose transform places it on the frame's canvas.
  paint(context: Canvas2D): void {
    for (const piece of this.pieces) {
      context.save();
      if (piece.clip) {
        context.beginPath();
        context.rect(piece.clip.x, piece.clip.y, piece.clip.width, piece.clip.height);
        context.clip();
      }
      context.imageSmoothingEnabled = true;
      context.drawImage(piece.canvas, piece.x, piece.y, piece.width, piece.height);
      context.restore();
    }
  }

  // Gives up the windows' canvases.
  release(): void {
    for (const { canvas } of this.pieces) {
      canvas.width = 0;
      canvas.height = 0;
    }
    this.pieces = [];
  }
}
