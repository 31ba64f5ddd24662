// A framed canvas shown smaller than it is (a preview): the W x H canvas fitted into a box of
// output pixels, never enlarged, and the scale on each axis that maps the whole canvas onto the
// output exactly. Framing at a scale draws what the export draws, through that transform.
import type { ProcessingOptions } from '../store/processingOptions';
import { framingGeometry, roundHalfUp, type FrameGeometry } from './frameGeometry';

export interface ScaledFrame {
  // The export's canvas.
  geometry: FrameGeometry;
  // Output size in whole pixels.
  width: number;
  height: number;
  // Output pixels per canvas pixel on each axis.
  scaleX: number;
  scaleY: number;
}

// The framing of a w x h photo by `ratios`, fitted into maxWidth x maxHeight output pixels.
export function scaledFrame(
  w: number,
  h: number,
  ratios: Pick<ProcessingOptions, 'verticalRatio' | 'horizontalRatio'>,
  maxWidth: number,
  maxHeight: number,
): ScaledFrame {
  const geometry = framingGeometry(w, h, ratios);
  const scale = Math.min(1, maxWidth / geometry.width, maxHeight / geometry.height);
  const fit = (side: number, max: number) => Math.max(1, Math.min(Math.floor(max), roundHalfUp(side * scale)));
  const width = fit(geometry.width, maxWidth);
  const height = fit(geometry.height, maxHeight);
  return { geometry, width, height, scaleX: width / geometry.width, scaleY: height / geometry.height };
}

// The exported size as the preview names it.
export function pixelSizeLabel(width: number, height: number): string {
  return `${width} x ${height} px`;
}
