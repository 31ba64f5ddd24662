// Whether an embedded ICC colour profile describes sRGB. The web view converts the colours of an
// image by its profile; for sRGB that conversion changes nothing, so such an image may be decoded
// without it. Only matrix-and-curve RGB profiles whose primaries and tone curves are sRGB's
// qualify; anything else (other primaries, lookup-table profiles, broken data) does not.

// sRGB's primaries adapted to the profile connection space's D50 white, as sRGB profiles store them.
const SRGB_COLORANTS: Record<string, [number, number, number]> = {
  rXYZ: [0.4361, 0.2225, 0.0139],
  gXYZ: [0.3851, 0.7169, 0.0971],
  bXYZ: [0.1431, 0.0606, 0.7141],
};
const COLORANT_TOLERANCE = 0.003;
// In linear light, about half a step of an 8-bit sample near white.
const CURVE_TOLERANCE = 0.002;
const CURVE_SAMPLES = 64;

function srgbToLinear(value: number): number {
  return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
}

type Tags = Map<string, { at: number; size: number }>;

const text = (bytes: Uint8Array, at: number, length = 4) => String.fromCharCode(...bytes.subarray(at, at + length));

function readTags(profile: Uint8Array, view: DataView): Tags | null {
  if (profile.length < 132 || text(profile, 16) !== 'RGB ' || text(profile, 20) !== 'XYZ ' || text(profile, 36) !== 'acsp') return null;
  const count = view.getUint32(128);
  if (132 + count * 12 > profile.length) return null;
  const tags: Tags = new Map();
  for (let i = 0; i < count; i++) {
    const entry = 132 + i * 12;
    const at = view.getUint32(entry + 4);
    const size = view.getUint32(entry + 8);
    if (at + size > profile.length) return null;
    tags.set(text(profile, entry), { at, size });
  }
  return tags;
}

const fixed = (view: DataView, at: number) => view.getInt32(at) / 65536;

function colorantIsSrgb(profile: Uint8Array, view: DataView, tags: Tags, name: string): boolean {
  const tag = tags.get(name);
  if (!tag || tag.size < 20 || text(profile, tag.at) !== 'XYZ ') return false;
  return SRGB_COLORANTS[name].every((expected, i) => Math.abs(fixed(view, tag.at + 8 + i * 4) - expected) <= COLORANT_TOLERANCE);
}

// The tone curve of a 'curv' or 'para' tag as a function from 0..1 to linear light, or null.
function toneCurve(profile: Uint8Array, view: DataView, at: number, size: number): ((x: number) => number) | null {
  const type = text(profile, at);
  if (type === 'curv') {
    const entries = view.getUint32(at + 8);
    // No entries is the identity, one a pure power: neither is sRGB.
    if (entries < 2 || at + 12 + entries * 2 > at + size) return null;
    const table = Array.from({ length: entries }, (_, i) => view.getUint16(at + 12 + i * 2) / 65535);
    return (x) => {
      const position = x * (entries - 1);
      const below = Math.floor(position);
      const above = Math.min(entries - 1, below + 1);
      return table[below] + (table[above] - table[below]) * (position - below);
    };
  }
  if (type === 'para') {
    const kind = view.getUint16(at + 8);
    const counts = [1, 3, 4, 5, 7];
    if (kind >= counts.length || 12 + counts[kind] * 4 > size) return null;
    const [g, a = 1, b = 0, c = 0, d = 0, e = 0, f = 0] = Array.from({ length: counts[kind] }, (_, i) => fixed(view, at + 12 + i * 4));
    const power = (base: number) => (base > 0 ? base ** g : 0);
    switch (kind) {
      case 0:
        return (x) => power(x);
      case 1:
        return (x) => (x >= -b / a ? power(a * x + b) : 0);
      case 2:
        return (x) => (x >= -b / a ? power(a * x + b) + c : c);
      case 3:
        return (x) => (x >= d ? power(a * x + b) : c * x);
      default:
        return (x) => (x >= d ? power(a * x + b) + e : c * x + f);
    }
  }
  return null;
}

function curveIsSrgb(profile: Uint8Array, view: DataView, tags: Tags, name: string): boolean {
  const tag = tags.get(name);
  const curve = tag && tag.size >= 12 ? toneCurve(profile, view, tag.at, tag.size) : null;
  if (!curve) return false;
  for (let i = 0; i <= CURVE_SAMPLES; i++) {
    const x = i / CURVE_SAMPLES;
    if (!(Math.abs(curve(x) - srgbToLinear(x)) <= CURVE_TOLERANCE)) return false;
  }
  return true;
}

export function isSrgbProfile(profile: Uint8Array): boolean {
  const view = new DataView(profile.buffer, profile.byteOffset, profile.byteLength);
  try {
    const tags = readTags(profile, view);
    // A profile with lookup tables is converted by them rather than by its matrix and curves.
    if (!tags || ['A2B0', 'A2B1', 'A2B2'].some((name) => tags.has(name))) return false;
    return (
      ['rXYZ', 'gXYZ', 'bXYZ'].every((name) => colorantIsSrgb(profile, view, tags, name)) &&
      ['rTRC', 'gTRC', 'bTRC'].every((name) => curveIsSrgb(profile, view, tags, name))
    );
  } catch (error) {
    if (error instanceof RangeError) return false;
    throw error;
  }
}
