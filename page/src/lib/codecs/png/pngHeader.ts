// A PNG's image header (IHDR) and the sizes that follow from it.

export const PNG_SIGNATURE = Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a);

export const COLOUR_GREY = 0;
export const COLOUR_RGB = 2;
export const COLOUR_PALETTE = 3;
export const COLOUR_GREY_ALPHA = 4;
export const COLOUR_RGBA = 6;

// The bit depths that each colour type allows, and its samples per pixel.
const DEPTHS: Record<number, number[]> = {
  [COLOUR_GREY]: [1, 2, 4, 8, 16],
  [COLOUR_RGB]: [8, 16],
  [COLOUR_PALETTE]: [1, 2, 4, 8],
  [COLOUR_GREY_ALPHA]: [8, 16],
  [COLOUR_RGBA]: [8, 16],
};
const CHANNELS: Record<number, number> = { [COLOUR_GREY]: 1, [COLOUR_RGB]: 3, [COLOUR_PALETTE]: 1, [COLOUR_GREY_ALPHA]: 2, [COLOUR_RGBA]: 4 };

const MAX_SIDE = 0x7fffffff;

export interface PngHeader {
  width: number;
  height: number;
  depth: number;
  colourType: number;
  interlaced: boolean;
}

export function isPngSignature(bytes: Uint8Array): boolean {
  return bytes.length >= PNG_SIGNATURE.length && PNG_SIGNATURE.every((byte, i) => bytes[i] === byte);
}

// The header from IHDR's 13 bytes, or null when they are not a valid one.
export function readPngHeader(data: Uint8Array): PngHeader | null {
  if (data.length !== 13) return null;
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  const [width, height] = [view.getUint32(0), view.getUint32(4)];
  const [depth, colourType, compression, filterMethod, interlace] = data.subarray(8);
  const valid =
    width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
    (DEPTHS[colourType]?.includes(depth) ?? false) && compression === 0 && filterMethod === 0 && interlace <= 1;
  return valid ? { width, height, depth, colourType, interlaced: interlace === 1 } : null;
}

// Bytes of one row's pixels (without its filter type byte).
export function rowBytes(header: PngHeader): number {
  return Math.ceil((header.width * CHANNELS[header.colourType] * header.depth) / 8);
}

// The filters' distance to the byte on the left: the bytes of a whole pixel, at least one.
export function filterDistance(header: PngHeader): number {
  return Math.max(1, (CHANNELS[header.colourType] * header.depth) >> 3);
}
