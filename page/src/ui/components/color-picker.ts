// The page's own colour picker: a saturation/value square, a hue strip and an alpha strip, each
// dragged with the pointer or moved with the keys as a slider.
import { AreaDrag } from './color-picker-drag';
import { hexToHsv, hsvToHex, parseHexChannels, type HsvaColor } from './color-picker-hsv';
import { colorForKey, sliderValue, type PickerArea } from './color-picker-keys';

export interface ColorPickerHandle {
  /** Sets the picker's colour from #RGB, #RRGGBB or #RRGGBBAA; ignores anything else. */
  setColor(hex: string): void;
  el: HTMLElement;
}

const percent = (fraction: number): string => `${fraction * 100}%`;

function pureHueRgb(hue: number): string {
  const channels = parseHexChannels(hsvToHex(hue, 1, 1, 1));
  if (!channels) throw new Error(`Unexpected hue colour for ${hue}`);
  return `rgb(${channels.r}, ${channels.g}, ${channels.b})`;
}

export function initColorPicker(
  pickerEl: HTMLElement,
  satEl: HTMLElement,
  curEl: HTMLElement,
  hueEl: HTMLElement,
  hueCurEl: HTMLElement,
  alphaEl: HTMLElement,
  alphaCurEl: HTMLElement,
  onColorChange: (hex: string) => void,
  initialHex = '#000000',
): ColorPickerHandle {
  const state: HsvaColor = { hue: 0, sat: 0, val: 1, alpha: 1 };
  const areas: Array<[PickerArea, HTMLElement]> = [
    ['square', satEl],
    ['hue', hueEl],
    ['alpha', alphaEl],
  ];

  const announce = (): void => {
    for (const [area, element] of areas) {
      const { now, text } = sliderValue(area, state);
      element.setAttribute('aria-valuenow', String(now));
      element.setAttribute('aria-valuetext', text);
    }
  };

  const updateUI = (): void => {
    satEl.style.backgroundColor = pureHueRgb(state.hue);
    curEl.style.left = percent(state.sat);
    curEl.style.top = percent(1 - state.val);
    hueCurEl.style.left = percent(state.hue / 360);
    alphaEl.style.setProperty('--alpha-color', hsvToHex(state.hue, state.sat, state.val, 1));
    alphaCurEl.style.left = percent(state.alpha);
    announce();
  };

  const emitColor = (): void => {
    onColorChange(hsvToHex(state.hue, state.sat, state.val, state.alpha));
  };

  const applyDrag = (change: Partial<HsvaColor>): void => {
    Object.assign(state, change);
    updateUI();
    emitColor();
  };

  new AreaDrag(satEl, ({ fx, fy }) => applyDrag({ sat: fx, val: 1 - fy }));
  new AreaDrag(hueEl, ({ fx }) => applyDrag({ hue: fx * 360 }));
  new AreaDrag(alphaEl, ({ fx }) => applyDrag({ alpha: fx }));
  // A key moves the colour as a drag to that point would.
  for (const [area, element] of areas) {
    element.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const change = colorForKey(area, event.key, event.shiftKey, state);
      if (!change) return;
      event.preventDefault();
      applyDrag(change);
    });
  }

  const setColor = (hex: string): void => {
    const color = hexToHsv(hex);
    if (!color) return;
    Object.assign(state, color);
    updateUI();
  };

  setColor(initialHex);
  return { setColor, el: pickerEl };
}
