// How a PNG's samples become RGBA besides its header: the palette (PLTE) with the alphas of
// tRNS, or tRNS's one transparent colour for grey and RGB images.
import { COLOUR_GREY, COLOUR_GREY_ALPHA, COLOUR_PALETTE, COLOUR_RGB, COLOUR_RGBA, type PngHeader } from './pngHeader';

export interface PngPixelFormat {
  // 256 entries of 8-bit RGBA for palette images: entries past the palette are opaque black,
  // as libpng (the web view's decoder) shows an index beyond it.
  palette: Uint8Array | null;
  // The transparent colour as samples of the image's depth (grey: one), or null.
  transparent: number[] | null;
  hasAlpha: boolean;
}

function paletteTable(plte: Uint8Array, trns: Uint8Array | null): Uint8Array {
  const table = new Uint8Array(256 * 4);
  for (let i = 0; i < 256; i++) table[i * 4 + 3] = 255;
  for (let i = 0; i < plte.length / 3; i++) table.set(plte.subarray(i * 3, i * 3 + 3), i * 4);
  trns?.forEach((alpha, i) => (table[i * 4 + 3] = alpha));
  return table;
}

// The pixel format from the header, PLTE and tRNS (null where absent); null when they do not
// fit together.
export function pngPixelFormat(header: PngHeader, plte: Uint8Array | null, trns: Uint8Array | null): PngPixelFormat | null {
  const { colourType, depth } = header;
  if (colourType === COLOUR_PALETTE) {
    if (!plte || plte.length === 0 || plte.length % 3 !== 0 || plte.length / 3 > 2 ** depth) return null;
    if (trns && trns.length > plte.length / 3) return null;
    return { palette: paletteTable(plte, trns), transparent: null, hasAlpha: trns !== null };
  }
  if (colourType === COLOUR_GREY_ALPHA || colourType === COLOUR_RGBA) {
    return trns ? null : { palette: null, transparent: null, hasAlpha: true };
  }
  if (!trns) return { palette: null, transparent: null, hasAlpha: false };
  const samples = colourType === COLOUR_GREY ? 1 : colourType === COLOUR_RGB ? 3 : 0;
  if (trns.length !== samples * 2) return null;
  const mask = 2 ** depth - 1;
  const transparent = Array.from({ length: samples }, (_, i) => ((trns[i * 2] << 8) | trns[i * 2 + 1]) & mask);
  return { palette: null, transparent, hasAlpha: true };
}
