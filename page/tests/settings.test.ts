import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as appState from '../src/lib/store/appState';
import { ExportSettingsComponent } from '../src/ui/components/settings';
import { layoutMarkup } from '../src/ui/markup/layoutMarkup';

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const options = () => appState.getAppState().processingOptions;

let modal: HTMLElement;
let picker: HTMLElement;
let swatch: HTMLElement;
let hexField: HTMLInputElement;
let panel: ExportSettingsComponent;

function setField(id: string, value: string): void {
  byId<HTMLInputElement>(id).value = value;
}

function typeHex(value: string): void {
  hexField.value = value;
  hexField.dispatchEvent(new Event('input', { bubbles: true }));
}

function toggleSwitch(id: string, checked: boolean): void {
  const box = byId<HTMLInputElement>(id);
  box.checked = checked;
  box.dispatchEvent(new Event('change', { bubbles: true }));
}

function placeSwatch(top: number): void {
  const rect = { left: 300, top, width: 32, height: 32, right: 332, bottom: top + 32, x: 300, y: top };
  vi.spyOn(swatch, 'getBoundingClientRect').mockReturnValue({ ...rect, toJSON: () => rect } as DOMRect);
}

beforeEach(() => {
  document.body.innerHTML = layoutMarkup;
  appState.updateProcessingOptions({
    verticalRatio: 0.8,
    horizontalRatio: 1.25,
    frameColor: '#000000',
    useBlurredBackground: false,
    useMasterColor: false,
  });
  modal = byId('export-settings-modal');
  picker = byId('custom-color-picker');
  swatch = byId('frame-color-swatch');
  hexField = byId<HTMLInputElement>('frame-color-hex');
  panel = new ExportSettingsComponent(modal);
  panel.init();
  Object.defineProperty(window, 'innerHeight', { value: 600, configurable: true });
  placeSwatch(100);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('ExportSettingsComponent init', () => {
  it('fills the five icon slots and shows the markup values until the store changes', () => {
    for (const id of ['icon-vertical', 'icon-horizontal', 'icon-palette', 'icon-pipette', 'icon-droplet']) {
      expect(byId(id).querySelector('svg')).not.toBeNull();
    }
    expect(hexField.value).toBe('#000000');
    expect(swatch.style.backgroundColor).toBe('');
    expect(modal.hidden).toBe(true);
    expect(picker.hidden).toBe(true);
  });

  it.each(['#input-vertical-w', '#check-blur', '#closeExportSettingsBtn'])(
    'fails when %s is missing',
    (selector) => {
      document.body.innerHTML = layoutMarkup;
      document.querySelector(selector)!.remove();
      const broken = new ExportSettingsComponent(byId('export-settings-modal'));
      expect(() => broken.init()).toThrow(`Component element not found: ${selector}`);
    },
  );

  it('starts the picker at the stored frame colour', () => {
    appState.updateProcessingOptions({ frameColor: '#336699' });
    document.body.innerHTML = layoutMarkup;
    new ExportSettingsComponent(byId('export-settings-modal')).init();
    expect(byId('custom-color-picker').querySelector<HTMLElement>('.cp-alpha')!.style.getPropertyValue('--alpha-color')).toBe('#336699');
  });
});

describe('show, save and close', () => {
  it('shows the panel without redrawing it', () => {
    appState.updateProcessingOptions({ frameColor: '#112233' });
    hexField.value = '#typed';
    panel.show();
    expect(modal.hidden).toBe(false);
    expect(hexField.value).toBe('#typed');
  });

  it.each([
    ['1', '1', '5', '4', 1, 1.25],
    ['3', '', '5', '4', 0.8, 1.25],
    ['4', '5', '0', '4', 0.8, 1.25],
    ['2.5', '1', '-4', '5', 2.5, 1.25],
    ['4', '5', '16', '9', 0.8, 16 / 9],
  ])('vertical %j:%j, horizontal %j:%j save %d and %d', (vw, vh, hw, hh, vertical, horizontal) => {
    panel.show();
    setField('input-vertical-w', vw);
    setField('input-vertical-h', vh);
    setField('input-horizontal-w', hw);
    setField('input-horizontal-h', hh);
    const notified = vi.fn();
    const unsubscribe = appState.subscribeState(notified);
    byId('closeExportSettingsBtn').click();
    unsubscribe();
    expect(options().verticalRatio).toBeCloseTo(vertical, 12);
    expect(options().horizontalRatio).toBeCloseTo(horizontal, 12);
    expect(notified).toHaveBeenCalledOnce();
    expect(modal.hidden).toBe(true);
    // The fields keep what was typed, also a bad entry, the next time the panel opens.
    panel.show();
    expect(byId<HTMLInputElement>('input-vertical-h').value).toBe(vh);
    expect(byId<HTMLInputElement>('input-horizontal-w').value).toBe(hw);
  });

  it('saves on a backdrop click but not on a click inside the panel', () => {
    panel.show();
    setField('input-vertical-w', '1');
    setField('input-vertical-h', '1');
    modal.querySelector<HTMLElement>('.export-header')!.click();
    expect(modal.hidden).toBe(false);
    expect(options().verticalRatio).toBe(0.8);
    modal.click();
    expect(modal.hidden).toBe(true);
    expect(options().verticalRatio).toBe(1);
  });
});

describe('colour and switches', () => {
  it.each([
    ['#12345', '#000000'],
    ['#a1B2c3', '#a1B2c3'],
    ['#12345678', '#000000'],
    ['#abc', '#000000'],
  ])('typing %j stores %j', (typed, stored) => {
    typeHex(typed);
    expect(options().frameColor).toBe(stored);
  });

  it('draws the stored colour into the field and the swatch', () => {
    typeHex('#a1B2c3');
    expect(hexField.value).toBe('#a1B2c3');
    expect(swatch.style.backgroundColor).toBe('#a1B2c3');
    typeHex('#12345');
    expect(hexField.value).toBe('#12345');
    toggleSwitch('check-blur', true);
    expect(hexField.value).toBe('#a1B2c3');
  });

  it('stores the switches at once', () => {
    toggleSwitch('check-blur', true);
    expect(options().useBlurredBackground).toBe(true);
    toggleSwitch('check-master', true);
    expect(options().useMasterColor).toBe(true);
    appState.updateProcessingOptions({ useBlurredBackground: false });
    expect(byId<HTMLInputElement>('check-blur').checked).toBe(false);
  });

  it('dims and locks the colour while the main colour is used, and restores it after', () => {
    typeHex('#a1b2c3');
    toggleSwitch('check-master', true);
    expect(hexField.disabled).toBe(true);
    expect(hexField.style.opacity).toBe('0.5');
    expect(swatch.style.opacity).toBe('0.5');
    expect(swatch.style.pointerEvents).toBe('none');
    swatch.click();
    expect(picker.hidden).toBe(true);
    toggleSwitch('check-master', false);
    expect(hexField.disabled).toBe(false);
    expect(hexField.style.opacity).toBe('1');
    expect(swatch.style.pointerEvents).toBe('auto');
    expect(options().frameColor).toBe('#a1b2c3');
  });
});

describe('picker placement and visibility', () => {
  it('opens 8 px below the swatch and closes on a second swatch click', () => {
    swatch.click();
    expect(picker.hidden).toBe(false);
    expect(picker.style.left).toBe('300px');
    expect(picker.style.top).toBe('140px');
    swatch.click();
    expect(picker.hidden).toBe(true);
  });

  it('opens 200 px above the swatch top when the room below is short', () => {
    placeSwatch(420); // bottom 452 + 200 > 600
    swatch.click();
    expect(picker.style.top).toBe('220px');
  });

  it('hides on a click inside the panel outside the picker, and stays for clicks inside it', () => {
    panel.show();
    swatch.click();
    picker.querySelector<HTMLElement>('.cp-hue')!.click();
    expect(picker.hidden).toBe(false);
    modal.querySelector<HTMLElement>('.export-header')!.click();
    expect(picker.hidden).toBe(true);
    expect(modal.hidden).toBe(false);
  });

  it('hides the picker and closes the panel on a backdrop click', () => {
    panel.show();
    swatch.click();
    modal.click();
    expect(picker.hidden).toBe(true);
    expect(modal.hidden).toBe(true);
  });

  it('stores each colour the picker emits and shows it in the field', () => {
    const square = picker.querySelector<HTMLElement>('.cp-saturation')!;
    const rect = { left: 0, top: 0, width: 200, height: 150, right: 200, bottom: 150, x: 0, y: 0 };
    vi.spyOn(square, 'getBoundingClientRect').mockReturnValue({ ...rect, toJSON: () => rect } as DOMRect);
    swatch.click();
    square.dispatchEvent(new MouseEvent('mousedown', { clientX: 200, clientY: 0, bubbles: true }));
    window.dispatchEvent(new MouseEvent('mouseup'));
    expect(options().frameColor).toBe('#ff0000');
    expect(hexField.value).toBe('#ff0000');
    expect(swatch.style.backgroundColor).toBe('#ff0000');
  });

  it('does not move the picker cursors when a colour is typed', () => {
    const cursor = picker.querySelector<HTMLElement>('.cp-cursor')!;
    const before = [cursor.style.left, cursor.style.top];
    typeHex('#a1b2c3');
    expect([cursor.style.left, cursor.style.top]).toEqual(before);
  });
});
