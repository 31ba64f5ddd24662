// Keys on the colour picker's three areas, as sliders: the arrows move by a small step, with
// Shift (or Page Up and Page Down) by a large one, Home and End go to the ends. On the square
// Left and Right change the saturation, Up and Down the value; on the strips every arrow moves
// along the strip. Pure: from the picker's colour to the part of it that changes.
import type { HsvaColor } from './color-picker-hsv';

export type PickerArea = 'square' | 'hue' | 'alpha';

type Channel = 'sat' | 'val' | 'hue' | 'alpha';

const STEPS: Record<Channel, { small: number; large: number; max: number }> = {
  sat: { small: 0.01, large: 0.1, max: 1 },
  val: { small: 0.01, large: 0.1, max: 1 },
  hue: { small: 1, large: 10, max: 360 },
  alpha: { small: 0.01, large: 0.1, max: 1 },
};

interface KeyMove {
  channel: Channel;
  // -1 or +1 step, or straight to an end.
  move: -1 | 1 | 'min' | 'max';
  large: boolean;
}

function keyMove(area: PickerArea, key: string, shift: boolean): KeyMove | null {
  const along: Channel = area === 'hue' ? 'hue' : area === 'alpha' ? 'alpha' : 'sat';
  const across: Channel = area === 'square' ? 'val' : along;
  switch (key) {
    case 'ArrowRight':
      return { channel: along, move: 1, large: shift };
    case 'ArrowLeft':
      return { channel: along, move: -1, large: shift };
    case 'ArrowUp':
      return { channel: across, move: 1, large: shift };
    case 'ArrowDown':
      return { channel: across, move: -1, large: shift };
    case 'PageUp':
      return { channel: across, move: 1, large: true };
    case 'PageDown':
      return { channel: across, move: -1, large: true };
    case 'Home':
      return { channel: along, move: 'min', large: false };
    case 'End':
      return { channel: along, move: 'max', large: false };
    default:
      return null;
  }
}

// Repeated steps of a hundredth would leave 0.30000000000000004 and the like; a colour that
// should be whole again (alpha 1) must be exactly so.
const tidy = (value: number): number => Math.round(value * 1e9) / 1e9;

// The changed part of `color` for a key pressed on `area`; null for a key that moves nothing.
export function colorForKey(area: PickerArea, key: string, shift: boolean, color: HsvaColor): Partial<HsvaColor> | null {
  const move = keyMove(area, key, shift);
  if (!move) return null;
  const { small, large, max } = STEPS[move.channel];
  const target =
    move.move === 'min' ? 0 : move.move === 'max' ? max : color[move.channel] + move.move * (move.large ? large : small);
  return { [move.channel]: Math.min(Math.max(tidy(target), 0), max) };
}

// What a slider announces: its value now, as a number and in words.
export function sliderValue(area: PickerArea, color: HsvaColor): { now: number; text: string } {
  const percent = (fraction: number) => Math.round(fraction * 100);
  if (area === 'hue') return { now: Math.round(color.hue), text: `${Math.round(color.hue)} degrees` };
  if (area === 'alpha') return { now: percent(color.alpha), text: `${percent(color.alpha)} % opaque` };
  return { now: percent(color.sat), text: `saturation ${percent(color.sat)} %, brightness ${percent(color.val)} %` };
}
