import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initColorPicker, type ColorPickerHandle } from '../src/ui/components/color-picker';

interface PickerDom {
  picker: HTMLElement;
  sat: HTMLElement;
  cursor: HTMLElement;
  hue: HTMLElement;
  hueCursor: HTMLElement;
  alpha: HTMLElement;
  alphaCursor: HTMLElement;
}

function buildPickerDom(): PickerDom {
  document.body.innerHTML = `
    <div id="custom-color-picker" class="custom-color-picker">
      <div class="cp-saturation"><div class="cp-saturation-white"></div><div class="cp-saturation-black"></div><div class="cp-cursor"></div></div>
      <div class="cp-hue"><div class="cp-hue-cursor"></div></div>
      <div class="cp-alpha"><div class="cp-alpha-cursor"></div></div>
    </div>`;
  const part = (cls: string) => document.querySelector<HTMLElement>(`.${cls}`)!;
  return {
    picker: part('custom-color-picker'),
    sat: part('cp-saturation'),
    cursor: part('cp-cursor'),
    hue: part('cp-hue'),
    hueCursor: part('cp-hue-cursor'),
    alpha: part('cp-alpha'),
    alphaCursor: part('cp-alpha-cursor'),
  };
}

function placeAt(element: HTMLElement, left: number, top: number, width: number, height: number) {
  const rect = { left, top, width, height, right: left + width, bottom: top + height, x: left, y: top };
  return vi.spyOn(element, 'getBoundingClientRect').mockReturnValue({ ...rect, toJSON: () => rect } as DOMRect);
}

const press = (target: EventTarget, clientX: number, clientY = 0) =>
  target.dispatchEvent(new MouseEvent('mousedown', { clientX, clientY, bubbles: true }));
const move = (clientX: number, clientY = 0) =>
  window.dispatchEvent(new MouseEvent('mousemove', { clientX, clientY }));
const release = () => window.dispatchEvent(new MouseEvent('mouseup'));

const percentOf = (value: string): number => Number.parseFloat(value);

function displayOf(dom: PickerDom) {
  return {
    square: dom.sat.style.backgroundColor,
    cursorLeft: dom.cursor.style.left,
    cursorTop: dom.cursor.style.top,
    hueLeft: dom.hueCursor.style.left,
    alphaColor: dom.alpha.style.getPropertyValue('--alpha-color'),
    alphaLeft: dom.alphaCursor.style.left,
  };
}

describe('initColorPicker', () => {
  let dom: PickerDom;
  let emitted: string[];
  let handle: ColorPickerHandle;

  afterEach(() => {
    release();
    vi.restoreAllMocks();
  });

  beforeEach(() => {
    dom = buildPickerDom();
    emitted = [];
    placeAt(dom.sat, 100, 50, 200, 150);
    placeAt(dom.hue, 100, 210, 200, 16);
    placeAt(dom.alpha, 100, 240, 200, 16);
    handle = initColorPicker(
      dom.picker, dom.sat, dom.cursor, dom.hue, dom.hueCursor, dom.alpha, dom.alphaCursor,
      (hex) => emitted.push(hex),
    );
  });

  it('shows black by default and emits nothing', () => {
    const shown = displayOf(dom);
    expect(shown.square.replace(/\s/g, '')).toBe('rgb(255,0,0)');
    expect(percentOf(shown.cursorLeft)).toBe(0);
    expect(percentOf(shown.cursorTop)).toBe(100);
    expect(percentOf(shown.hueLeft)).toBe(0);
    expect(shown.alphaColor).toBe('#000000');
    expect(percentOf(shown.alphaLeft)).toBe(100);
    expect(emitted).toEqual([]);
    expect(handle.el).toBe(dom.picker);
  });

  it('takes #abc as hue 210, saturation 1/6, value 0.8 and emits #aabbcc from it', () => {
    handle.setColor('#abc');
    const shown = displayOf(dom);
    expect(percentOf(shown.hueLeft)).toBeCloseTo((210 / 360) * 100, 6);
    expect(percentOf(shown.cursorLeft)).toBeCloseTo(100 / 6, 6);
    expect(percentOf(shown.cursorTop)).toBeCloseTo(20, 6);
    expect(shown.alphaColor).toBe('#aabbcc');
    expect(shown.square.replace(/\s/g, '')).toBe('rgb(0,128,255)');
    expect(emitted).toEqual([]);
    // A click at the alpha strip's right end keeps the colour and sets alpha 1.
    press(dom.alpha, 300);
    release();
    expect(emitted).toEqual(['#aabbcc']);
  });

  it('puts the alpha cursor at about 50.2 % for #00ff0080', () => {
    handle.setColor('#00ff0080');
    expect(percentOf(displayOf(dom).alphaLeft)).toBeCloseTo((128 / 255) * 100, 6);
  });

  it.each(['red', '#1234', '#12345', '#1234567', ''])('ignores %j', (text) => {
    handle.setColor('#00ff0080');
    const before = displayOf(dom);
    handle.setColor(text);
    expect(displayOf(dom)).toEqual(before);
    expect(emitted).toEqual([]);
  });

  it('emits #ff0000 for a click at the square top-right corner with hue 0', () => {
    press(dom.sat, 300, 50);
    release();
    expect(emitted).toEqual(['#ff0000']);
    expect(percentOf(dom.cursor.style.left)).toBe(100);
    expect(percentOf(dom.cursor.style.top)).toBe(0);
  });

  it('follows a square drag outside the picker, clamped to the edges, until release', () => {
    press(dom.sat, 200, 125); // centre: sat 0.5, val 0.5
    move(-500, 1000); // far left and below: sat 0, val 0
    move(1000, -1000); // far right and above: sat 1, val 1
    release();
    move(200, 125); // after the release nothing follows
    expect(emitted).toEqual(['#804040', '#000000', '#ff0000']);
  });

  it('clamps a hue drag past the right end to 360, shown as hue 0', () => {
    handle.setColor('#ff8080');
    press(dom.hue, 150);
    move(5000);
    release();
    expect(percentOf(dom.hueCursor.style.left)).toBe(100);
    expect(emitted.at(-1)).toBe('#ff8080');
    expect(dom.sat.style.backgroundColor.replace(/\s/g, '')).toBe('rgb(255,0,0)');
  });

  it('keeps the picker saturation and value while only the hue is dragged', () => {
    handle.setColor('#cc9966'); // hue 30, sat 0.5, val 0.8
    press(dom.hue, 100 + (120 / 360) * 200);
    release();
    expect(emitted).toEqual(['#66cc66']);
  });

  it('gives alpha 0 past the left end and alpha 1 past the right end of the alpha strip', () => {
    handle.setColor('#336699');
    press(dom.alpha, 200);
    move(-40);
    move(900);
    release();
    expect(emitted).toEqual(['#33669980', '#33669900', '#336699']);
    expect(percentOf(dom.alphaCursor.style.left)).toBe(100);
  });

  it('reads the area position anew on every move', () => {
    press(dom.alpha, 300);
    placeAt(dom.alpha, 0, 240, 100, 16); // the strip moved under the pointer
    move(50);
    release();
    expect(emitted).toEqual(['#000000', '#00000080']);
  });

  it('removes its window listeners on release', () => {
    const removed = vi.spyOn(window, 'removeEventListener');
    press(dom.hue, 120);
    release();
    const kinds = removed.mock.calls.map(([kind]) => kind).sort();
    expect(kinds).toEqual(['mousemove', 'mouseup']);
  });

  it('emits the colour of the left edge when an area has no size', () => {
    placeAt(dom.sat, 0, 0, 0, 0);
    press(dom.sat, 10, 10);
    release();
    expect(emitted).toEqual(['#ffffff']);
  });

  const keyOn = (area: HTMLElement, key: string, shiftKey = false, times = 1) => {
    for (let i = 0; i < times; i++) area.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true }));
  };

  it('emits from the keys what a drag to the same point emits', () => {
    keyOn(dom.sat, 'ArrowRight', false, 30);
    keyOn(dom.sat, 'ArrowUp', true, 6);
    keyOn(dom.hue, 'ArrowRight', true, 12);
    keyOn(dom.alpha, 'ArrowLeft', true, 4);
    const fromKeys = [...emitted];
    const shownFromKeys = displayOf(dom);
    expect(fromKeys).toHaveLength(30 + 6 + 12 + 4);

    handle.setColor('#000000');
    emitted.length = 0;
    press(dom.sat, 100 + 0.3 * 200, 50 + 0.4 * 150); // sat 0.3, val 0.6
    release();
    press(dom.hue, 100 + (120 / 360) * 200);
    release();
    press(dom.alpha, 100 + 0.6 * 200);
    release();
    expect(emitted).toEqual([fromKeys[35], fromKeys[47], fromKeys[51]]);
    expect(emitted.at(-1)).toBe('#6b996b99');
    expect(displayOf(dom)).toEqual(shownFromKeys);
  });

  it('announces each area as a slider value, after keys and drags alike', () => {
    handle.setColor('#abc');
    const value = (area: HTMLElement) => [area.getAttribute('aria-valuenow'), area.getAttribute('aria-valuetext')];
    expect([value(dom.sat), value(dom.hue), value(dom.alpha)]).toEqual([
      ['17', 'saturation 17 %, brightness 80 %'],
      ['210', '210 degrees'],
      ['100', '100 % opaque'],
    ]);
    keyOn(dom.hue, 'Home');
    press(dom.alpha, 200);
    release();
    expect([value(dom.hue), value(dom.alpha)]).toEqual([['0', '0 degrees'], ['50', '50 % opaque']]);
  });

  it('leaves other keys to the page', () => {
    const enter = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
    expect(dom.sat.dispatchEvent(enter)).toBe(true);
    expect(emitted).toEqual([]);
  });
});
