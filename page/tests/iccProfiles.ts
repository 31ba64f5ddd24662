// Matrix-and-curve ICC profiles made for the tests.

type Xyz = [number, number, number];

export interface ProfileParts {
  colorSpace?: string;
  colorants?: { r: Xyz; g: Xyz; b: Xyz };
  // The bytes of the tone-curve tag shared by the three channels.
  curve?: Uint8Array;
  extraTags?: string[];
}

export const SRGB_D50: { r: Xyz; g: Xyz; b: Xyz } = {
  r: [0.4361, 0.2225, 0.0139],
  g: [0.3851, 0.7169, 0.0971],
  b: [0.1431, 0.0606, 0.7141],
};

export const DISPLAY_P3_D50: { r: Xyz; g: Xyz; b: Xyz } = {
  r: [0.5151, 0.2412, -0.0011],
  g: [0.292, 0.6922, 0.0419],
  b: [0.1571, 0.0666, 0.7841],
};

const fixed = (value: number) => Math.round(value * 65536);

function tagBytes(type: string, body: number[]): Uint8Array {
  return Uint8Array.from([...[...type].map((c) => c.charCodeAt(0)), 0, 0, 0, 0, ...body]);
}

const u16 = (v: number) => [(v >> 8) & 255, v & 255];
const u32 = (v: number) => [(v >>> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255];

export const xyzTag = (xyz: Xyz) => tagBytes('XYZ ', xyz.flatMap((v) => u32(fixed(v))));

// A 'para' curve of function type 3 or 4 with sRGB's parameters.
export function srgbParametricCurve(kind: 3 | 4): Uint8Array {
  const params = [2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, ...(kind === 4 ? [0, 0] : [])];
  return tagBytes('para', [...u16(kind), 0, 0, ...params.flatMap((v) => u32(fixed(v)))]);
}

// A 'curv' table of `entries` samples of `toLinear`.
export function sampledCurve(entries: number, toLinear: (x: number) => number): Uint8Array {
  const samples = Array.from({ length: entries }, (_, i) => u16(Math.round(toLinear(i / (entries - 1)) * 65535))).flat();
  return tagBytes('curv', [...u32(entries), ...samples]);
}

export const srgbToLinear = (x: number) => (x <= 0.04045 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4);

export function iccProfile(parts: ProfileParts = {}): Uint8Array {
  const colorants = parts.colorants ?? SRGB_D50;
  const curve = parts.curve ?? srgbParametricCurve(3);
  const tags: Array<[string, Uint8Array]> = [
    ['rXYZ', xyzTag(colorants.r)],
    ['gXYZ', xyzTag(colorants.g)],
    ['bXYZ', xyzTag(colorants.b)],
    ['rTRC', curve],
    ['gTRC', curve],
    ['bTRC', curve],
    ...(parts.extraTags ?? []).map((name): [string, Uint8Array] => [name, tagBytes('mft2', new Array(40).fill(0))]),
  ];
  const table = 132 + tags.length * 12;
  let at = table;
  const entries: number[] = [];
  const bodies: number[] = [];
  for (const [name, bytes] of tags) {
    entries.push(...[...name].map((c) => c.charCodeAt(0)), ...u32(at), ...u32(bytes.length));
    bodies.push(...bytes);
    at += bytes.length;
  }
  const header = new Array(128).fill(0);
  header.splice(0, 4, ...u32(at));
  header.splice(12, 4, ...[...'mntr'].map((c) => c.charCodeAt(0)));
  header.splice(16, 4, ...[...(parts.colorSpace ?? 'RGB ')].map((c) => c.charCodeAt(0)));
  header.splice(20, 4, ...[...'XYZ '].map((c) => c.charCodeAt(0)));
  header.splice(36, 4, ...[...'acsp'].map((c) => c.charCodeAt(0)));
  return Uint8Array.from([...header, ...u32(tags.length), ...entries, ...bodies]);
}

// `jpeg` with `profile` embedded in APP2 segments right after its start marker, in pieces of
// at most `piece` bytes.
export function withProfile(jpeg: Uint8Array, profile: Uint8Array, piece = 60000): Uint8Array {
  const count = Math.ceil(profile.length / piece);
  const segments: number[] = [];
  for (let i = 0; i < count; i++) {
    const chunk = profile.subarray(i * piece, (i + 1) * piece);
    const length = 2 + 12 + 2 + chunk.length;
    segments.push(0xff, 0xe2, ...u16(length), ...[...'ICC_PROFILE\0'].map((c) => c.charCodeAt(0)), i + 1, count, ...chunk);
  }
  return Uint8Array.from([...jpeg.subarray(0, 2), ...segments, ...jpeg.subarray(2)]);
}
