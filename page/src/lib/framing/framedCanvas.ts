// A decoded image framed on a canvas of the target ratio, with the frame (flat or blurred) and
// the image at its natural size in the middle, drawn and read back in horizontal stripes: a
// stripe-high canvas is painted with everything shifted up to the stripe's first row, so no
// canvas of the whole frame is ever held. The blurred background is rendered once and painted
// into each stripe.
import { canvasFits, createCanvas, sourceSize, type SizedCanvas, type SizedImageSource } from '../pixels/canvas';
import type { ProcessingOptions } from '../store/processingOptions';
import { getAverageColor } from './averageColor';
import { coveredInterior } from './backgroundWindows';
import { BlurredBackground } from './blurredBackground';
import { frameGeometry, targetRatio, type FrameGeometry, type Rect } from './frameGeometry';
import { paintFrame } from './framePainting';
import { FRAMING_FAILED } from './framingFailure';

// Rows of a stripe, un-premultiplied RGBA, after the row above them when `withAbove`.
export interface PixelStripe {
  data: Uint8ClampedArray;
  withAbove: boolean;
}

export class FramedImage {
  readonly geometry: FrameGeometry;
  private readonly color: string;
  private readonly hidden: Rect | null;
  private background: BlurredBackground | null = null;
  // The stripe canvas, kept for pixels that are read back.
  private surface: SizedCanvas | null;

  // `opaque`: the image has no transparent pixels, so the frame need not be painted under it.
  // Fails with "Could not get 2d context" when the canvas gives none, and with "Canvas to blob
  // failed" when the framed canvas would be beyond the canvas limit or have no pixels.
  constructor(
    private readonly image: SizedImageSource,
    options: ProcessingOptions,
    opaque = false,
  ) {
    this.surface = createCanvas(1, 1, true);
    if (!this.surface) throw new Error('Could not get 2d context');
    const { width: w, height: h } = sourceSize(image);
    this.geometry = frameGeometry(w, h, targetRatio(w, h, options.verticalRatio, options.horizontalRatio));
    // Beyond the canvas limit drawing would silently do nothing; no pixels cannot be encoded.
    if (!canvasFits(this.geometry.width, this.geometry.height)) throw new Error(FRAMING_FAILED);
    this.color = options.useMasterColor ? getAverageColor(image) : options.frameColor;
    this.hidden = opaque ? coveredInterior(this.geometry.imageX, this.geometry.imageY, w, h, this.geometry.width, this.geometry.height) : null;
    if (options.useBlurredBackground) this.background = BlurredBackground.render(image, w, h, this.geometry, this.hidden);
  }

  get width(): number {
    return this.geometry.width;
  }

  get height(): number {
    return this.geometry.height;
  }

  // The framed canvas's rows [top, top + rows), un-premultiplied RGBA, as a canvas of the whole
  // frame would hold them.
  readRows(top: number, rows: number): ImageData {
    if (!this.surface) throw new Error('The framed image is closed');
    const { canvas, context } = this.surface;
    if (canvas.width !== this.width || canvas.height < rows) {
      // Resizing resets the context, which is set afresh below.
      canvas.width = this.width;
      canvas.height = rows;
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.setTransform(1, 0, 0, 1, 0, -top);
    paintFrame(context, this.geometry, this.color, this.background, this.hidden);
    context.drawImage(this.image, this.geometry.imageX, this.geometry.imageY);
    return context.getImageData(0, 0, this.width, rows);
  }

  // Rows [top, top + rows) for coding: with the row above them (which the PNG filter needs)
  // first, except at the top of the image.
  readStripe(top: number, rows: number): PixelStripe {
    const withAbove = top > 0;
    const { data } = this.readRows(withAbove ? top - 1 : top, withAbove ? rows + 1 : rows);
    return { data, withAbove };
  }

  // Gives up the stripe canvas and the background (not the image).
  close(): void {
    this.background?.release();
    this.background = null;
    if (this.surface) {
      this.surface.canvas.width = 0;
      this.surface.canvas.height = 0;
      this.surface = null;
    }
  }
}

// Row ranges that split `height` rows into stripes of at most `rows` rows (the last may be
// shorter; none when there are no rows).
export function stripesOf(height: number, rows: number): Array<{ top: number; rows: number }> {
  const step = Math.max(1, rows);
  const stripes: Array<{ top: number; rows: number }> = [];
  for (let top = 0; top < height; top += step) stripes.push({ top, rows: Math.min(step, height - top) });
  return stripes;
}
