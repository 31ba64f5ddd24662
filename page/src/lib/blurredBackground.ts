// The blurred, darkened background of a frame: the black fill of the canvas and, over it, the
// image enlarged by 1.1 over its cover rectangle, each blurred on its own with a Gaussian of
// standard deviation 40 px (transparent black outside) and darkened to 80 %. The blurred black
// fill shows wherever the blurred image is translucent, as along the edges of small images.
//
// The web view's canvas has no usable filter (missing by default, and a silent no-op above about
// 4096 px), so the blur is done on the pixels: the plane is rendered, at reduced scale when it
// is large, blurred in script and drawn back enlarged.
import { BACKGROUND_BRIGHTNESS, backgroundPlane } from './backgroundPlane';
import { blurAndDarken, blurredCoverage } from './blur';
import { createCanvas } from './canvas';
import { coverRect, enlargeRect, type FrameGeometry } from './framing';

export const BACKGROUND_ENLARGEMENT = 1.1;

export function paintBlurredBackground(
  context: CanvasRenderingContext2D,
  image: CanvasImageSource,
  imageWidth: number,
  imageHeight: number,
  geometry: FrameGeometry,
): void {
  const { cw, ch } = geometry;
  const plane = backgroundPlane(geometry.width, geometry.height);
  const surface = createCanvas(plane.width, plane.height, true);
  if (!surface) throw new Error('Could not get 2d context');
  const planeContext = surface.context;

  // Canvas coordinates map onto the plane with the margin around them.
  const offset = plane.margin * plane.scale;
  planeContext.setTransform(plane.scale, 0, 0, plane.scale, offset, offset);
  planeContext.imageSmoothingEnabled = true;
  planeContext.imageSmoothingQuality = plane.scale < 1 ? 'high' : 'low';
  const enlarged = enlargeRect(coverRect(cw, ch, imageWidth, imageHeight), BACKGROUND_ENLARGEMENT);
  planeContext.drawImage(image, enlarged.x, enlarged.y, enlarged.width, enlarged.height);

  // The black fill of (0, 0, cw, ch) in plane pixels.
  const blackBox = {
    columns: blurredCoverage(plane.width, offset, offset + cw * plane.scale, plane.sigma),
    rows: blurredCoverage(plane.height, offset, offset + ch * plane.scale, plane.sigma),
  };
  const pixels = planeContext.getImageData(0, 0, plane.width, plane.height);
  pixels.data.set(blurAndDarken(pixels.data, plane.width, plane.height, plane.sigma, BACKGROUND_BRIGHTNESS, blackBox));
  planeContext.putImageData(pixels, 0, 0);

  context.imageSmoothingEnabled = true;
  context.drawImage(
    surface.canvas,
    -plane.margin,
    -plane.margin,
    plane.width / plane.scale,
    plane.height / plane.scale,
  );
}
