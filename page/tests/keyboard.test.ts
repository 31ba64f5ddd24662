// The page from the keyboard: the Tab order, the settings dialog's focus, Ctrl+A, and the keys
// that press the drop zone, the cards and the swatch.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/lib/shell/bridge', () => ({ invoke: vi.fn() }));

import * as appState from '../src/lib/store/appState';
import { layoutMarkup, windowControlsMarkup } from '../src/ui/markup/layoutMarkup';
import { initRenderer } from '../src/ui/renderer';
import { tabOrder } from '../src/ui/tab-navigation';

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const ids = (elements: Element[]) => elements.map((element) => element.id || element.getAttribute('data-index') || element.className);
const focusedId = () => ids([document.activeElement!])[0];

function key(key: string, init: KeyboardEventInit = {}, target: Element = document.activeElement ?? document.body): boolean {
  return target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
}

function tabs(count: number, shiftKey = false): string[] {
  const seen: string[] = [];
  for (let i = 0; i < count; i++) {
    key('Tab', { shiftKey });
    seen.push(focusedId());
  }
  return seen;
}

const file = (name: string) => new File([new Uint8Array([0])], name, { type: 'image/png' });

function importImages(...names: string[]): void {
  appState.addFiles(names.map((name) => ({ file: file(name), thumbnail: `data:,${name}` })));
}

const ACTION_BAR = ['selectAllBtn', 'clearBtn', 'batchBtn', 'exportSettingsBtn'];
const TOP_ROW = ['menuBtn', 'win-minimize', 'win-close'];
const PANEL = ['input-vertical-w', 'input-vertical-h', 'input-horizontal-w', 'input-horizontal-h', 'frame-color-swatch', 'frame-color-hex', 'check-master', 'check-blur', 'closeExportSettingsBtn'];

beforeEach(() => {
  appState.clearAppState();
  appState.updateProcessingOptions({ frameColor: '#000000', useMasterColor: false });
  document.body.innerHTML = layoutMarkup;
  byId('window-controls-slot').innerHTML = windowControlsMarkup;
  initRenderer();
  (document.activeElement as HTMLElement | null)?.blur();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('the Tab order', () => {
  it('reads the top row left to right, then the action bar and the drop zone, and goes round', () => {
    expect(ids(tabOrder())).toEqual([...TOP_ROW, ...ACTION_BAR, 'dropzone']);
    expect(tabs(9)).toEqual([...TOP_ROW, ...ACTION_BAR, 'dropzone', 'menuBtn']);
    expect(tabs(2, true)).toEqual(['dropzone', 'exportSettingsBtn']);
  });

  it('takes Shift+Tab as the web view reports it, a key without a name on the Tab key', () => {
    byId('win-minimize').focus();
    key('Unidentified', { code: 'Tab', shiftKey: true });
    expect(focusedId()).toBe('menuBtn');
  });

  it('goes through the cards and the add-more card once the gallery shows', () => {
    importImages('a.png', 'b.png');
    expect(ids(tabOrder())).toEqual([...TOP_ROW, ...ACTION_BAR, '0', '1', 'addMoreBtn']);
  });

  it('starts from where the focus stands when that is not a tab stop', () => {
    importImages('a.png');
    byId('selectionCount').tabIndex = -1;
    byId('selectionCount').focus();
    expect(tabs(1)).toEqual(['selectAllBtn']);
  });

  it('stays inside the shown settings panel, with the open picker after the swatch', () => {
    byId('exportSettingsBtn').focus();
    byId('exportSettingsBtn').click();
    expect(focusedId()).toBe('input-vertical-w');
    expect(ids(tabOrder())).toEqual(PANEL);
    expect(tabs(PANEL.length)).toEqual([...PANEL.slice(1), PANEL[0]]);
    expect(tabs(1, true)).toEqual(['closeExportSettingsBtn']);

    byId('frame-color-swatch').focus();
    key('Enter');
    expect(byId('custom-color-picker').hidden).toBe(false);
    expect(byId('frame-color-swatch').getAttribute('aria-expanded')).toBe('true');
    const picker = ['cp-saturation', 'cp-hue', 'cp-alpha'];
    expect(ids(tabOrder())).toEqual([...PANEL.slice(0, 5), ...picker, ...PANEL.slice(5)]);
    expect(tabs(4)).toEqual([...picker, 'frame-color-hex']);
    // The focus left the picker for another control: the picker closes.
    expect(byId('custom-color-picker').hidden).toBe(true);
    expect(byId('frame-color-swatch').getAttribute('aria-expanded')).toBe('false');
  });

  it('takes the Cancel button alone while an export writes', () => {
    byId('loading-overlay').hidden = false;
    const cancel = byId('loading-cancel');
    cancel.hidden = false;
    expect(ids(tabOrder())).toEqual(['loading-cancel']);
    cancel.hidden = true;
    expect(tabOrder()).toEqual([]);
    key('Tab');
    expect(document.activeElement).toBe(document.body);
  });
});

describe('the export settings dialog', () => {
  it('is named by its title and gives the focus back to the settings button when it closes', () => {
    const dialog = document.querySelector('[role="dialog"][aria-modal="true"]')!;
    expect(byId(dialog.getAttribute('aria-labelledby')!).textContent).toBe('Export Settings');
    byId('exportSettingsBtn').focus();
    byId('exportSettingsBtn').click();
    byId('closeExportSettingsBtn').click();
    expect(byId('export-settings-modal').hidden).toBe(true);
    expect(focusedId()).toBe('exportSettingsBtn');
  });

  it('brings a focus that lands outside it back inside', () => {
    byId('exportSettingsBtn').click();
    byId('batchBtn').focus();
    expect(focusedId()).toBe('input-vertical-w');
  });

  it('takes the swatch out of the order while the main colour is used', () => {
    byId('exportSettingsBtn').click();
    appState.updateProcessingOptions({ useMasterColor: true });
    expect(ids(tabOrder())).not.toContain('frame-color-swatch');
    expect(byId('frame-color-swatch').getAttribute('aria-disabled')).toBe('true');
  });
});

describe('keys', () => {
  it('Enter and Space on the drop zone open the file chooser', () => {
    const chooser = vi.spyOn(byId<HTMLInputElement>('fileInput'), 'click').mockImplementation(() => undefined);
    byId('dropzone').focus();
    key('Enter');
    key(' ');
    expect(chooser).toHaveBeenCalledTimes(2);
  });

  it('Space toggles the focused card, which keeps the focus after the gallery is rebuilt', () => {
    importImages('a.png', 'b.png', 'c.png');
    (document.querySelector('[data-index="2"]') as HTMLElement).focus();
    expect(key(' ')).toBe(false);
    expect([...appState.getAppState().selectedIndices]).toEqual([0, 2]);
    expect(focusedId()).toBe('2');
    expect(document.querySelector('[data-index="2"]')!.getAttribute('aria-checked')).toBe('true');
    key(' ');
    expect([...appState.getAppState().selectedIndices]).toEqual([0]);
    expect(focusedId()).toBe('2');
  });

  it('keeps the focus on the add-more card when images are added', () => {
    importImages('a.png');
    byId('addMoreBtn').focus();
    importImages('b.png');
    expect(focusedId()).toBe('addMoreBtn');
  });

  it('Ctrl+A selects every image, and again keeps them all', () => {
    importImages('a.png', 'b.png', 'c.png');
    expect(key('a', { ctrlKey: true })).toBe(false);
    expect([...appState.getAppState().selectedIndices]).toEqual([0, 1, 2]);
    key('a', { ctrlKey: true });
    expect([...appState.getAppState().selectedIndices]).toEqual([0, 1, 2]);
  });

  it.each([
    ['in a text field', () => byId('frame-color-hex').focus()],
    ['while the settings panel is shown', () => byId('exportSettingsBtn').click()],
  ])('Ctrl+A selects nothing %s', (_where, prepare) => {
    importImages('a.png', 'b.png');
    prepare();
    expect(key('a', { ctrlKey: true })).toBe(true);
    expect([...appState.getAppState().selectedIndices]).toEqual([0]);
  });
});
