// Where the blurred background is rendered: a plane that extends the canvas by three standard
// deviations on every side, so that the parts of the enlarged image just outside the canvas
// still blur inwards, drawn at a reduced scale when it would be large, and never finer than the
// pixels it is drawn onto (a framing shown smaller than its canvas).

export const BACKGROUND_SIGMA = 40;
export const BACKGROUND_BRIGHTNESS = 0.8;
// Planes up to this many pixels are blurred at full scale.
export const FULL_SCALE_PLANE_PIXELS = 2_621_440;

// A framing shown smaller than its canvas (a preview) renders its plane at half its own
// resolution: the blur still spreads over several of its pixels, and costs a quarter. Never so
// coarse, though, that the blur spans fewer than this many of the plane's pixels.
export const PREVIEW_PLANE_SHARE = 0.5;
export const MIN_PLANE_SIGMA = 2;

// The plane pixels per canvas pixel that a framing shown at `outputScale` asks for (it is never
// finer than the output).
export function previewPlaneScale(outputScale: number, sigma: number = BACKGROUND_SIGMA): number {
  return Math.min(outputScale, Math.max(outputScale * PREVIEW_PLANE_SHARE, MIN_PLANE_SIGMA / sigma));
}

export interface BackgroundPlane {
  // Plane pixels per canvas pixel, at most 1.
  scale: number;
  // Canvas pixels between the canvas and the plane's edge, on every side.
  margin: number;
  // Plane size in plane pixels.
  width: number;
  height: number;
  // Standard deviation of the blur in plane pixels.
  sigma: number;
}

export function backgroundPlane(
  canvasWidth: number,
  canvasHeight: number,
  sigma: number = BACKGROUND_SIGMA,
  fullScalePixels: number = FULL_SCALE_PLANE_PIXELS,
  outputScale = 1,
): BackgroundPlane {
  const margin = Math.ceil(3 * sigma);
  const fullWidth = canvasWidth + 2 * margin;
  const fullHeight = canvasHeight + 2 * margin;
  const area = fullWidth * fullHeight;
  const scale = Math.min(outputScale, area <= fullScalePixels ? 1 : Math.sqrt(fullScalePixels / area));
  return {
    scale,
    margin,
    width: Math.ceil(fullWidth * scale),
    height: Math.ceil(fullHeight * scale),
    sigma: sigma * scale,
  };
}
