// A photo framed in a flat colour without a canvas: the framed rows are put together from the
// photo's decoded rows and the frame's colour, for the PNG coder, a stripe at a time. This gives
// the very pixels the canvas gives only where the canvas copies the photo's pixels unchanged and
// fills whole pixels: an opaque colour, the photo at whole-pixel offsets and the fills reaching
// past the canvas's last row and column. Elsewhere `solidFramedRows` gives null and the canvas
// frames the photo.
import type { ProcessingOptions } from '../store/processingOptions';
import type { PixelStripe } from './framedCanvas';
import { framingGeometry, type FrameGeometry } from './frameGeometry';

// A decoded photo whose rows are read once, top to bottom.
export interface PhotoRows {
  readonly width: number;
  readonly height: number;
  // Writes the next `count` rows as RGBA (alpha 255) into `target` from byte `at`, one row every
  // `stride` bytes.
  readRows(count: number, target: Uint8ClampedArray, at: number, stride: number): void;
}

// The RGBA bytes of an opaque #rrggbb (or #rrggbbff) colour, or null.
export function opaqueColorBytes(color: string): Uint8ClampedArray | null {
  const match = /^#([0-9a-f]{6})(ff)?$/i.exec(color);
  if (!match) return null;
  const value = parseInt(match[1], 16);
  return Uint8ClampedArray.of(value >> 16, (value >> 8) & 0xff, value & 0xff, 255);
}

// Whether a flat fill and a copy of the photo make every pixel of this framing.
function copiesWholePixels(geometry: FrameGeometry): boolean {
  const { cw, ch, width, height, imageX, imageY } = geometry;
  return Number.isInteger(imageX) && Number.isInteger(imageY) && cw >= width && ch >= height;
}

// The RGBA bytes of the flat colour that the options frame every photo in, or null where the
// frame depends on the photo (its own colour, the blurred background) or is not opaque.
export function flatFrameColor(options: ProcessingOptions): Uint8ClampedArray | null {
  if (options.useBlurredBackground || options.useMasterColor) return null;
  return opaqueColorBytes(options.frameColor);
}

// The options' framing of `photo` without a canvas, or null where only a canvas gives its pixels.
export function solidFramedRows(photo: PhotoRows, options: ProcessingOptions): SolidFramedRows | null {
  const color = flatFrameColor(options);
  const geometry = framingGeometry(photo.width, photo.height, options);
  return color && copiesWholePixels(geometry) ? new SolidFramedRows(photo, geometry, color) : null;
}

export class SolidFramedRows {
  // One row of frame colour across the canvas.
  private readonly frameRow: Uint8ClampedArray;
  // The last row handed out, which the next stripe needs above its own.
  private lastRow: Uint8ClampedArray;
  private nextRow = 0;

  constructor(
    private readonly photo: PhotoRows,
    readonly geometry: FrameGeometry,
    color: Uint8ClampedArray,
  ) {
    this.frameRow = new Uint8ClampedArray(geometry.width * 4);
    for (let at = 0; at < this.frameRow.length; at += 4) this.frameRow.set(color, at);
    this.lastRow = this.frameRow;
  }

  get width(): number {
    return this.geometry.width;
  }

  get height(): number {
    return this.geometry.height;
  }

  // Rows [top, top + rows), after the row above them except at the top; stripes come in order.
  readStripe(top: number, rows: number): PixelStripe {
    if (top !== this.nextRow) throw new Error('Framed rows are read in order');
    const withAbove = top > 0;
    const stride = this.width * 4;
    const data = new Uint8ClampedArray((rows + (withAbove ? 1 : 0)) * stride);
    if (withAbove) data.set(this.lastRow);
    const first = withAbove ? 1 : 0;
    this.fillRows(data, first, top, rows);
    this.lastRow = data.slice((first + rows - 1) * stride, (first + rows) * stride);
    this.nextRow = top + rows;
    return { data, withAbove };
  }

  // Canvas rows [top, top + rows) into `data` from its row `first`.
  private fillRows(data: Uint8ClampedArray, first: number, top: number, rows: number): void {
    const { imageX, imageY } = this.geometry;
    const stride = this.width * 4;
    // The photo's rows in this stripe; beside them only the frame's sides are filled.
    const from = Math.max(top, imageY);
    const to = Math.min(top + rows, imageY + this.photo.height);
    const left = imageX * 4;
    const right = left + this.photo.width * 4;
    for (let y = top; y < top + rows; y++) {
      const at = (first + y - top) * stride;
      if (y < from || y >= to) data.set(this.frameRow, at);
      else if (left > 0) {
        data.set(this.frameRow.subarray(0, left), at);
        data.set(this.frameRow.subarray(right), at + right);
      }
    }
    if (to > from) this.photo.readRows(to - from, data, (first + from - top) * stride + left, stride);
  }
}
