// Conversions between hexadecimal CSS colours and hue/saturation/value/alpha, as the colour
// picker keeps them. Pure functions; no DOM.

export interface HsvaColor {
  /** Degrees, 0 to 360. */
  hue: number;
  /** 0 to 1. */
  sat: number;
  /** 0 to 1. */
  val: number;
  /** 0 to 1. */
  alpha: number;
}

const ACCEPTED_HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

// True for #RGB, #RRGGBB and #RRGGBBAA in either case.
export function isPickerHex(text: string): boolean {
  return ACCEPTED_HEX.test(text);
}

// Splits an accepted colour into its channels (0-255) and alpha (0-1); null otherwise.
export function parseHexChannels(
  hex: string,
): { r: number; g: number; b: number; alpha: number } | null {
  if (!isPickerHex(hex)) return null;
  const digits = hex.slice(1);
  const pairs =
    digits.length === 3
      ? [...digits].map((digit) => digit + digit)
      : (digits.match(/../g) as string[]);
  const [r, g, b, a] = pairs.map((pair) => Number.parseInt(pair, 16));
  return { r, g, b, alpha: a === undefined ? 1 : a / 255 };
}

function hueOf(r: number, g: number, b: number, max: number, d: number): number {
  if (d === 0) return 0;
  let sector: number;
  if (r === max) sector = (g - b) / d + (g < b ? 6 : 0);
  else if (g === max) sector = (b - r) / d + 2;
  else sector = (r - g) / d + 4;
  return (sector / 6) * 360;
}

// Converts an accepted colour string; null for anything else.
export function hexToHsv(hex: string): HsvaColor | null {
  const channels = parseHexChannels(hex);
  if (!channels) return null;
  const r = channels.r / 255;
  const g = channels.g / 255;
  const b = channels.b / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const d = max - min;
  return {
    hue: hueOf(r, g, b, max, d),
    sat: max === 0 ? 0 : d / max,
    val: max,
    alpha: channels.alpha,
  };
}

// Two lower-case hex digits of round(unit * 255), halves rounded up.
function hexPair(unit: number): string {
  return Math.round(unit * 255)
    .toString(16)
    .padStart(2, '0');
}

// #rrggbb when alpha is 1 (or more), #rrggbbaa otherwise.
export function hsvToHex(hue: number, sat: number, val: number, alpha = 1): string {
  let sector = hue / 60;
  if (sector === 6) sector = 0;
  const i = Math.floor(sector);
  const f = sector - i;
  const p = val * (1 - sat);
  const q = val * (1 - f * sat);
  const t = val * (1 - (1 - f) * sat);
  const rgbBySector: ReadonlyArray<readonly [number, number, number]> = [
    [val, t, p],
    [q, val, p],
    [p, val, t],
    [p, q, val],
    [t, p, val],
    [val, p, q],
  ];
  const [r, g, b] = rgbBySector[((i % 6) + 6) % 6];
  const rgb = `#${hexPair(r)}${hexPair(g)}${hexPair(b)}`;
  return alpha >= 1 ? rgb : rgb + hexPair(alpha);
}
