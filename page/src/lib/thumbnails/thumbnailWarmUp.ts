// Makes one thumbnail of a made-up photograph while the image worker has nothing to do, so that
// the engine has compiled the whole thumbnail path (reading the file, the block averages,
// shrinking, drawing and coding) before the first import: cold, the first thumbnail took about
// twice as long as the next ones. The thumbnail is thrown away.
import { thumbnailOfUrl } from './workerThumbnail';

// The smallest photograph whose thumbnail comes from its block averages.
const WIDTH = 2400;
const HEIGHT = 1600;
const TILE = 256;

// Grain, so that the coded blocks look like a photograph's.
function noisyTile(): ImageData {
  const tile = new ImageData(TILE, TILE);
  let noise = 2463534242;
  for (let i = 0; i < tile.data.length; i += 4) {
    noise ^= noise << 13;
    noise ^= noise >>> 17;
    noise ^= noise << 5;
    tile.data[i] = 90 + (noise & 63);
    tile.data[i + 1] = 120 + ((noise >>> 8) & 31);
    tile.data[i + 2] = 60 + ((noise >>> 16) & 95);
    tile.data[i + 3] = 255;
  }
  return tile;
}

async function madeUpPhotograph(): Promise<Blob | null> {
  const canvas = new OffscreenCanvas(WIDTH, HEIGHT);
  const context = canvas.getContext('2d');
  if (!context) return null;
  const tile = await createImageBitmap(noisyTile());
  try {
    const pattern = context.createPattern(tile, 'repeat');
    if (!pattern) return null;
    context.fillStyle = pattern;
    context.fillRect(0, 0, WIDTH, HEIGHT);
  } finally {
    tile.close();
  }
  return canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
}

// Makes the thumbnail and gives the made-up photograph (a baseline JPEG) for other warm-ups.
export async function warmUpThumbnails(): Promise<Blob | null> {
  const photograph = await madeUpPhotograph();
  if (!photograph) return null;
  const url = URL.createObjectURL(photograph);
  try {
    await thumbnailOfUrl(url);
  } finally {
    URL.revokeObjectURL(url);
  }
  return photograph;
}
