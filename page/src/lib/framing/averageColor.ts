// The average colour of a decoded image, for framing an image in its own colour.
import { createCanvas, sourceSize, type SizedCanvas, type SizedImageSource } from '../pixels/canvas';
import { halvingSizes, hexColor, meanColor } from './colorAverage';

const BLACK = '#000000';

// Draws `image` at `width` x `height` onto a new canvas with high-quality smoothing.
function drawReduced(image: CanvasImageSource, width: number, height: number, readBack: boolean): SizedCanvas | null {
  const surface = createCanvas(width, height, readBack);
  if (!surface) return null;
  surface.context.imageSmoothingEnabled = true;
  surface.context.imageSmoothingQuality = 'high';
  surface.context.drawImage(image, 0, 0, width, height);
  return surface;
}

// The image's pixels, halved repeatedly until few enough to read at once: each halving
// averages 2 x 2 blocks, so the mean of what is read is the mean of the image.
function reducedCanvas(image: SizedImageSource, width: number, height: number): SizedCanvas | null {
  const steps = halvingSizes(width, height);
  if (steps.length === 0) return drawReduced(image, width, height, true);
  let reduced: SizedCanvas | null = null;
  for (const [index, step] of steps.entries()) {
    reduced = drawReduced(reduced?.canvas ?? image, step.width, step.height, index === steps.length - 1);
    if (!reduced) return null;
  }
  return reduced;
}

// #rrggbb, opaque; transparent pixels do not count, and a fully transparent image gives black.
export function getAverageColor(image: SizedImageSource): string {
  const { width, height } = sourceSize(image);
  if (!(width > 0 && height > 0)) return BLACK;
  const reduced = reducedCanvas(image, width, height);
  if (!reduced) return BLACK;
  try {
    const pixels = reduced.context.getImageData(0, 0, reduced.canvas.width, reduced.canvas.height).data;
    return hexColor(meanColor(pixels));
  } catch (error) {
    console.warn('Could not get average color', error);
    return BLACK;
  }
}
