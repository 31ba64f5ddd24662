// Turning stored pixels upright by an EXIF orientation (1..8), as the web view shows images.
import type { RgbaImage } from './rgbaImage';

// The stored pixel that orientation `orientation` shows at (x, y) of the upright picture,
// for a stored picture of `width` by `height`.
export function storedPixelShownAt(orientation: number, x: number, y: number, width: number, height: number): [number, number] {
  switch (orientation) {
    case 2:
      return [width - 1 - x, y];
    case 3:
      return [width - 1 - x, height - 1 - y];
    case 4:
      return [x, height - 1 - y];
    case 5:
      return [y, x];
    case 6:
      return [y, height - 1 - x];
    case 7:
      return [width - 1 - y, height - 1 - x];
    case 8:
      return [width - 1 - y, x];
    default:
      return [x, y];
  }
}

// Orientations 5 to 8 turn the picture by a quarter: its sides swap.
export const swapsSides = (orientation: number) => orientation >= 5 && orientation <= 8;

export function orientUpright(image: RgbaImage, orientation: number): RgbaImage {
  if (orientation < 2 || orientation > 8) return image;
  const { width, height, rgba } = image;
  const [uprightWidth, uprightHeight] = swapsSides(orientation) ? [height, width] : [width, height];
  const stored = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
  const upright = new Uint32Array(uprightWidth * uprightHeight);
  for (let y = 0, at = 0; y < uprightHeight; y++) {
    for (let x = 0; x < uprightWidth; x++, at++) {
      const [sx, sy] = storedPixelShownAt(orientation, x, y, width, height);
      upright[at] = stored[sy * width + sx];
    }
  }
  return { width: uprightWidth, height: uprightHeight, rgba: new Uint8ClampedArray(upright.buffer) };
}

// The orientation's mapping as linear steps through a stored picture of `width` by `height`
// kept row by row: the upright pixel (x, y) is stored pixel `origin + x * stepX + y * stepY`,
// counting pixels from the stored picture's first.
export interface StoredPixelSteps {
  origin: number;
  stepX: number;
  stepY: number;
}

export function storedPixelSteps(orientation: number, width: number, height: number): StoredPixelSteps {
  const index = (x: number, y: number) => {
    const [sx, sy] = storedPixelShownAt(orientation, x, y, width, height);
    return sy * width + sx;
  };
  const origin = index(0, 0);
  return { origin, stepX: index(1, 0) - origin, stepY: index(0, 1) - origin };
}
