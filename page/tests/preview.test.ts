// The framed preview from the keyboard: Enter on a card opens it, Tab goes round its buttons and
// the export settings button that it owns, keys do nothing while the settings panel is on top,
// and Escape gives the focus back to the card. (The worker's framing is end-to-end tested.)
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/lib/shell/bridge', () => ({ invoke: vi.fn() }));
vi.mock('../src/lib/workers/imageWorkerClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../src/lib/workers/imageWorkerClient')>()),
  previewStandInInWorker: vi.fn(() => new Promise(() => {})),
  previewPhotoInWorker: vi.fn(() => new Promise(() => {})),
  previewFrameInWorker: vi.fn(() => new Promise(() => {})),
}));

import * as appState from '../src/lib/store/appState';
import { layoutMarkup, windowControlsMarkup } from '../src/ui/markup/layoutMarkup';
import { initRenderer } from '../src/ui/renderer';
import { tabOrder } from '../src/ui/tab-navigation';

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const ids = (elements: Element[]) => elements.map((element) => element.id || element.getAttribute('data-index') || element.className);
const focusedId = () => ids([document.activeElement!])[0];
const card = (index: number) => document.querySelector<HTMLElement>(`#gallery .gallery-card[data-index="${index}"]`)!;
const previewOpen = () => byId('preview-modal')?.isConnected === true;
const title = () => byId('preview-title').textContent;

function key(key: string, init: KeyboardEventInit = {}, target: Element = document.activeElement ?? document.body): boolean {
  return target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
}

beforeEach(() => {
  appState.clearAppState();
  document.body.innerHTML = layoutMarkup;
  byId('window-controls-slot').innerHTML = windowControlsMarkup;
  initRenderer();
  // The stacking of the stylesheet, which the test's document does not load.
  byId('export-settings-modal').style.zIndex = '12000';
  appState.addFiles(['a.png', 'b.png', 'c.png'].map((name) => ({ file: new File([new Uint8Array([0])], name, { type: 'image/png' }), thumbnail: 'data:,' })));
  card(1).focus();
  key('Enter');
  byId('preview-modal').style.zIndex = '10500';
});

afterEach(() => {
  if (previewOpen()) key('Escape');
  vi.restoreAllMocks();
});

describe('the framed preview from the keyboard', () => {
  it('opens on Enter on a card as the layer on top, the focus in its dialog', () => {
    expect(previewOpen()).toBe(true);
    expect(title()).toBe('b.png');
    expect(byId('preview-dialog').contains(document.activeElement)).toBe(true);
  });

  it('goes round its buttons and the export settings button with Tab', () => {
    expect(ids(tabOrder())).toEqual(['exportSettingsBtn', 'previewCloseBtn', 'previewPrevBtn', 'previewNextBtn']);
    const seen: string[] = [];
    for (let press = 0; press < 5; press++) {
      key('Tab');
      seen.push(focusedId());
    }
    expect(seen).toEqual(['previewCloseBtn', 'previewPrevBtn', 'previewNextBtn', 'exportSettingsBtn', 'previewCloseBtn']);
    key('Tab', { shiftKey: true });
    expect(focusedId()).toBe('exportSettingsBtn');
  });

  it('steps with the arrow keys, going round at the ends', () => {
    key('ArrowRight');
    expect(title()).toBe('c.png');
    key('ArrowRight');
    expect(title()).toBe('a.png');
    key('ArrowLeft');
    expect(title()).toBe('c.png');
  });

  it('leaves the keys to the settings panel while it is open over the preview', () => {
    byId('exportSettingsBtn').click();
    expect(byId('export-settings-modal').hidden).toBe(false);
    key('ArrowRight');
    key('Escape');
    expect(previewOpen()).toBe(true);
    expect(title()).toBe('b.png');
    expect(tabOrder()).not.toContain(byId('previewCloseBtn'));
  });

  it('closes on Escape and gives the focus back to the card, which the gallery has built anew', () => {
    key('ArrowRight');
    appState.updateProcessingOptions({ useBlurredBackground: true });
    key('Escape');
    expect(previewOpen()).toBe(false);
    expect(document.activeElement).toBe(card(2));
  });
});
