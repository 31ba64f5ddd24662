// The width-to-height ratio typed into a pair of number fields.

// The longest leading decimal literal of a text, as parseFloat reads it but without
// "Infinity".
const LEADING_DECIMAL = /^\s*[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?/;

export function parseLeadingDecimal(text: string): number {
  const match = LEADING_DECIMAL.exec(text);
  return match ? Number.parseFloat(match[0]) : Number.NaN;
}

function usable(value: number): boolean {
  return Number.isFinite(value) && value > 0;
}

// width / height, or defW / defH when either field is not a positive number. A quotient that
// over- or underflows counts as bad too, so the ratio in use is always finite and positive.
export function ratioFromTexts(width: string, height: string, defW: number, defH: number): number {
  const w = parseLeadingDecimal(width);
  const h = parseLeadingDecimal(height);
  if (!usable(w) || !usable(h)) return defW / defH;
  const ratio = w / h;
  return usable(ratio) ? ratio : defW / defH;
}

export function calculateRatio(
  widthField: HTMLInputElement,
  heightField: HTMLInputElement,
  defW: number,
  defH: number,
): number {
  return ratioFromTexts(widthField.value, heightField.value, defW, defH);
}
