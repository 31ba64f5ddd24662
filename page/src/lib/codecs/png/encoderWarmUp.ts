// Codes a small made-up photograph once, while the workers have nothing to do, so that the
// engine has compiled the PNG coder's loops before the first real photo (cold, the first photo
// took about twice as long to code). The result is thrown away.
import { encodeStripe } from './pngStripe';

const WIDTH = 1024;
const HEIGHT = 256;

function madeUpPhotograph(): Uint8Array {
  const pixels = new Uint8Array(WIDTH * HEIGHT * 4);
  let noise = 12345;
  for (let i = 0; i < pixels.length; i += 4) {
    noise = (Math.imul(noise, 1103515245) + 12345) | 0;
    const x = (i >> 2) % WIDTH;
    // A flat band (runs) on the left, grainy gradients (literals) elsewhere.
    const grain = x < 128 ? 0 : (noise >>> 27) - 16;
    pixels[i] = (x >> 2) + grain;
    pixels[i + 1] = (i >> 14) + grain;
    pixels[i + 2] = 128 + grain;
    pixels[i + 3] = 255;
  }
  return pixels;
}

export function warmUpEncoder(): void {
  const pixels = madeUpPhotograph();
  encodeStripe(pixels, WIDTH, HEIGHT, null, { first: true, last: false });
  encodeStripe(pixels, WIDTH, HEIGHT, pixels.subarray(0, WIDTH * 4), { first: false, last: true });
}
