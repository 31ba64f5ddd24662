// Small RGBA test images for the PNG encoder, made from a seeded generator.

export interface TestImage {
  name: string;
  width: number;
  height: number;
  pixels: Uint8ClampedArray;
}

// mulberry32: a small seeded generator, so that every run makes the same images.
export function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function image(name: string, width: number, height: number, pixel: (x: number, y: number) => number[]): TestImage {
  const pixels = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) pixels.set(pixel(x, y), (y * width + x) * 4);
  }
  return { name, width, height, pixels };
}

export function testImages(): TestImage[] {
  const noise = random(1);
  const grain = random(2);
  const speckle = random(3);
  const pattern = random(4);
  const period = Array.from({ length: 8193 }, () => [pattern() * 256, pattern() * 256, pattern() * 256, 255].map(Math.floor));
  const photo = (x: number, y: number) => [
    (x * 3 + y + grain() * 12) & 255,
    (y * 2 + grain() * 12) & 255,
    (x + y * 5 + grain() * 12) & 255,
    255,
  ];
  return [
    image('one translucent pixel', 1, 1, () => [255, 0, 0, 128]),
    image('uniform noise (stored blocks)', 37, 23, () => [0, 0, 0, 0].map(() => Math.floor(noise() * 256))),
    image('flat colour with runs longer than 258 bytes', 300, 40, () => [12, 34, 56, 255]),
    image('photograph-like gradient with grain', 64, 48, photo),
    image('several deflate blocks', 300, 500, photo),
    image('opaque photograph in a translucent frame', 50, 70, (x, y) =>
      x >= 10 && x < 40 && y >= 15 && y < 55 ? photo(x, y) : [255, 0, 0, 128]),
    image('bytes equal to the filter type', 9, 5, () => [2, 2, 2, 2]),
    image('run whose last two bytes are literals', 66, 4, (x, y) => (y === 0 && x === 0 ? [1, 1, 1, 1] : [0, 0, 0, 0])),
    image('one column', 1, 200, (_, y) => [y, 255 - y, y >> 1, 200]),
    image('sparse speckles on black', 120, 90, () => (speckle() < 0.02 ? [255, 255, 255, 255] : [0, 0, 0, 255])),
    // The coder matches pixels up to 32768 bytes back: a row that repeats itself after 8192
    // pixels has matches at exactly that distance, one that repeats after 8193 pixels has none.
    image('pixels repeated at the edge of the window', 8400, 2, (x) => period[x % 8192]),
    image('pixels repeated just beyond the window', 8400, 2, (x) => period[x % 8193]),
    // Real sizes with odd widths, several pieces per stripe.
    image('photograph of 6001 x 701 in a black frame', 6001, 701, (x, y) => (y < 50 || y >= 651 ? [0, 0, 0, 255] : photo(x, y))),
    image('photograph of 4001 x 5', 4001, 5, photo),
  ];
}
