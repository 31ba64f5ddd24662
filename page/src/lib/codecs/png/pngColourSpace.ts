// Whether a PNG's colour chunks leave its samples as they are: the web view converts an image by
// its coding-independent code points (cICP), its ICC profile (iCCP), its gamma (gAMA) and its
// primaries (cHRM) unless they are sRGB's. sRGB itself (the sRGB chunk) needs nothing.
import { isSrgbProfile } from '../jpeg/iccProfile';

// gAMA holds the file's gamma times 100000: sRGB's is 1 / 2.2. libpng leaves a gamma within a
// few percent of the display's alone; one percent keeps well inside that.
const SRGB_GAMMA = 45455;
const GAMMA_TOLERANCE = 455;

// cHRM: the white point and the red, green and blue primaries (x, y), times 100000.
const SRGB_CHROMATICITIES = [31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000];
const CHROMATICITY_TOLERANCE = 100;

// cICP: colour primaries BT.709, transfer function sRGB, RGB (no matrix), full range.
const SRGB_CODE_POINTS = [1, 13, 0, 1];

const word = (data: Uint8Array, at: number) => new DataView(data.buffer, data.byteOffset, data.byteLength).getUint32(at);

export function isSrgbGamma(data: Uint8Array): boolean {
  return data.length === 4 && Math.abs(word(data, 0) - SRGB_GAMMA) <= GAMMA_TOLERANCE;
}

export function isSrgbCodePoints(data: Uint8Array): boolean {
  return data.length === 4 && SRGB_CODE_POINTS.every((value, i) => data[i] === value);
}

export function isSrgbChromaticities(data: Uint8Array): boolean {
  return data.length === 32 && SRGB_CHROMATICITIES.every((value, i) => Math.abs(word(data, i * 4) - value) <= CHROMATICITY_TOLERANCE);
}

async function inflated(bytes: Uint8Array): Promise<Uint8Array> {
  const stream = new Blob([bytes as Uint8Array<ArrayBuffer>]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Whether an iCCP chunk (profile name, compression method, zlib stream) holds an sRGB profile.
export async function isSrgbProfileChunk(data: Uint8Array): Promise<boolean> {
  const nameEnd = data.indexOf(0);
  if (nameEnd < 1 || nameEnd > 79 || data[nameEnd + 1] !== 0) return false;
  try {
    return isSrgbProfile(await inflated(data.subarray(nameEnd + 2)));
  } catch {
    return false;
  }
}
