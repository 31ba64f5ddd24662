// Small canvas helpers shared by the image operations, on the page (canvas elements) and in
// workers (offscreen canvases).

// The largest canvas area that the web view's canvas draws into. Beyond it drawing silently
// does nothing and encoding gives no result.
export const MAX_CANVAS_AREA = 268_435_456;

export function canvasFits(width: number, height: number): boolean {
  const area = width * height;
  return Number.isFinite(area) && area > 0 && area <= MAX_CANVAS_AREA;
}

export type Canvas2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export interface SizedCanvas {
  canvas: HTMLCanvasElement | OffscreenCanvas;
  context: Canvas2D;
}

// A new canvas with a 2D context, or null when the canvas gives none: a canvas element on the
// page, an offscreen canvas where there is no document (a worker). Without a size it keeps the
// default one until the caller sets it (which also resets the context's state). `readBack` asks
// for a canvas whose pixels are read with getImageData (kept in memory, which makes reading
// them several times faster).
export function createCanvas(width?: number, height?: number, readBack = false): SizedCanvas | null {
  const settings = readBack ? { willReadFrequently: true } : undefined;
  if (typeof document === 'undefined') {
    const canvas = new OffscreenCanvas(width ?? 300, height ?? 150);
    const context = canvas.getContext('2d', settings) as OffscreenCanvasRenderingContext2D | null;
    return context ? { canvas, context } : null;
  }
  const canvas = document.createElement('canvas');
  if (width !== undefined && height !== undefined) {
    canvas.width = width;
    canvas.height = height;
  }
  const context = canvas.getContext('2d', settings) as CanvasRenderingContext2D | null;
  return context ? { canvas, context } : null;
}

// Natural size of a decoded image, or the plain size of other canvas sources.
export type SizedImageSource = CanvasImageSource &
  ({ naturalWidth: number; naturalHeight: number } | { width: number; height: number });

export function sourceSize(image: SizedImageSource): { width: number; height: number } {
  if ('naturalWidth' in image) return { width: image.naturalWidth, height: image.naturalHeight };
  return { width: image.width, height: image.height };
}
