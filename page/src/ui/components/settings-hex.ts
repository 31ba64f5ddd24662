// The frame colour field takes only a number sign and exactly six hexadecimal digits; colours
// with alpha come from the picker alone.
const STORABLE_HEX = /^#[0-9A-Fa-f]{6}$/;

export function isStorableHex(text: string): boolean {
  return STORABLE_HEX.test(text);
}
