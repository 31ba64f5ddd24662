import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { launchPage } from '../src/ui/launch';
import { startApp } from '../src/ui/layout';
import { initRenderer } from '../src/ui/renderer';

vi.mock('../src/ui/renderer', () => ({ initRenderer: vi.fn() }));

const render = vi.mocked(initRenderer);

beforeEach(() => {
  document.body.className = '';
  document.body.innerHTML = '<div id="app"></div>';
  window.OsFacts = { platform: 'linux' };
  render.mockReset();
});

afterEach(() => {
  delete window.OsFacts;
  vi.restoreAllMocks();
});

function byId(id: string): HTMLElement {
  const element = document.getElementById(id);
  if (!element) throw new Error(`missing #${id}`);
  return element;
}

describe('start-up', () => {
  it('replaces the placeholder with the six blocks of the layout, in order', async () => {
    await startApp();
    expect(document.getElementById('app')).toBeNull();
    const blocks = [...document.body.childNodes].map((node) => {
      const element = node as HTMLElement;
      return element.id || element.className;
    });
    expect(blocks).toEqual([
      'window-controls-slot',
      'drag-region',
      'shell',
      'export-settings-modal',
      'loading-overlay',
      'custom-color-picker',
    ]);
  });

  it('marks the platform first and calls initRenderer last, once, on the finished layout', async () => {
    render.mockImplementation(() => {
      expect(document.body.classList.contains('os-win')).toBe(true);
      expect(document.getElementById('gallery')).not.toBeNull();
      expect(document.getElementById('win-close')?.querySelector('svg')).not.toBeNull();
    });
    await startApp();
    expect(render).toHaveBeenCalledTimes(1);
    expect([...document.body.classList]).toEqual(['os-win']);
  });

  it('fills the controls slot with the two window buttons', async () => {
    await startApp();
    const slot = byId('window-controls-slot');
    expect(slot.children).toHaveLength(1);
    const controls = slot.children[0] as HTMLElement;
    expect(controls.className).toBe('window-controls');
    expect(controls.getAttribute('data-drag-region')).toBe('');
    expect([...controls.children].map((button) => [button.id, button.className])).toEqual([
      ['win-minimize', 'win-btn win-min'],
      ['win-close', 'win-btn win-close'],
    ]);
    expect(byId('win-close').innerHTML).toContain('lucide-x');
    expect(byId('win-minimize').innerHTML).toContain('lucide-minus');
  });

  it('shows the error screen with the error text when a step fails', async () => {
    const failure = new Error('Component element not found: #frame-color-swatch');
    render.mockImplementation(() => {
      throw failure;
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await launchPage();
    expect(logged).toHaveBeenCalledWith(failure);
    expect(document.body.children).toHaveLength(1);
    const screen = document.body.children[0] as HTMLElement;
    expect(screen.tagName).toBe('PRE');
    expect(screen.textContent).toBe('Error: Component element not found: #frame-color-swatch');
    expect(screen.style.padding).toBe('16px');
    expect(screen.style.color).toMatch(/^(#fff|rgb\(255, 255, 255\))$/);
    expect(screen.style.background).toMatch(/^(#000|rgb\(0, 0, 0\))/);
  });

  it('shows non-Error failures in their string form', async () => {
    render.mockImplementation(() => {
      throw 'window not found';
    });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await launchPage();
    expect(document.body.textContent).toBe('window not found');
  });
});

describe('layout markup', () => {
  beforeEach(async () => {
    await startApp();
  });

  it.each([
    ['#window-controls-slot', ''],
    ['#window-controls-slot > .window-controls', ''],
    ['#drag-region', ''],
    ['header.topbar', ''],
    ['#menuBtn', 'false'],
    ['#selectAllBtn', 'false'],
    ['#clearBtn', 'false'],
    ['#batchBtn', 'false'],
    ['#exportSettingsBtn', 'false'],
    ['#win-minimize', 'false'],
    ['#win-close', 'false'],
    ['.brand', null],
    ['.title', null],
    ['#export-settings-modal', null],
    ['#loading-overlay', null],
    ['#custom-color-picker', null],
  ])('%s has data-drag-region %j', (selector, value) => {
    expect(document.querySelector(selector)?.getAttribute('data-drag-region')).toBe(value);
  });

  it('starts with the settings menu, the panel, the overlay, the picker and the file input hidden', () => {
    const hidden = [...document.querySelectorAll('[hidden]')].map((element) => element.id);
    expect(hidden).toEqual(['settings-menu', 'fileInput', 'export-settings-modal', 'loading-overlay', 'custom-color-picker']);
    expect(byId('gallery').getAttribute('style')).toBe('display: none;');
  });

  it.each([
    ['.title', 'Vaskel Creator Studio'],
    ['.settings-header', 'Settings'],
    ['#selectionCount', '0 images selected'],
    ['#selectAllBtn', 'Select All'],
    ['#clearBtn', 'Clear'],
    ['#batchBtn', 'Export'],
    ['#exportSettingsBtn', ''],
    ['#menuBtn', ''],
    ['#dropzone', 'Drop images here\u00a0or click to browse'],
    ['#dropzone > strong', 'Drop images here'],
    ['#dropzone > .muted', 'or click to browse'],
    ['.export-header', 'Export Settings'],
    ['#closeExportSettingsBtn', 'Save & Close'],
    ['#loading-text', 'Processing...'],
    ['#loading-progress', ''],
    ['#settings-items', ''],
    ['#gallery', ''],
  ])('%s reads %j', (selector, text) => {
    expect(document.querySelector(selector)?.textContent).toBe(text);
  });

  it.each([
    ['#menuBtn', 'menu-btn'],
    ['#settings-menu', 'settings-menu'],
    ['#settings-items', 'settings-items'],
    ['main', 'main'],
    ['main > section', 'left'],
    ['#selectionCount', 'selection-count'],
    ['#selectAllBtn', 'btn'],
    ['#clearBtn', 'btn'],
    ['#batchBtn', 'btn primary'],
    ['#exportSettingsBtn', 'btn primary'],
    ['#dropzone', 'dropzone'],
    ['#gallery', 'gallery'],
    ['#export-settings-modal', 'export-modal'],
    ['#closeExportSettingsBtn', 'btn primary full-width'],
    ['#frame-color-swatch', 'color-swatch'],
    ['#frame-color-hex', 'ratio-input-small hex-input'],
    ['#check-master', 'switch-checkbox'],
    ['#check-blur', 'switch-checkbox'],
    ['#loading-overlay', 'loading-overlay'],
    ['#custom-color-picker', 'custom-color-picker'],
  ])('%s has the classes %j', (selector, classes) => {
    expect(document.querySelector(selector)?.className).toBe(classes);
  });

  it('nests the top bar, the action bar and the content area as laid out', () => {
    const shell = document.querySelector('.shell') as HTMLElement;
    expect([...shell.children].map((child) => child.tagName)).toEqual(['HEADER', 'MAIN']);
    const topbar = shell.children[0];
    expect([...topbar.children].map((child) => child.className)).toEqual(['brand', 'settings-menu']);
    expect([...topbar.children[0].children].map((child) => child.className)).toEqual(['menu-btn', 'title']);
    const left = document.querySelector('main > section.left') as HTMLElement;
    expect([...left.children].map((child) => child.className)).toEqual(['actions', 'scrollable-content']);
    expect([...left.querySelectorAll('.actions-group > button')].map((b) => b.id)).toEqual([
      'selectAllBtn', 'clearBtn', 'batchBtn', 'exportSettingsBtn',
    ]);
    const content = left.children[1];
    expect([...content.children].map((child) => child.id)).toEqual(['dropzone', 'fileInput', 'gallery']);
    expect(byId('menuBtn').getAttribute('aria-label')).toBe('Settings');
  });

  it('gives the file input its type, filter and multiple choice', () => {
    const input = byId('fileInput') as HTMLInputElement;
    expect([input.type, input.accept, input.multiple]).toEqual(['file', 'image/*', true]);
  });

  it('lays out the five rows of the export settings panel', () => {
    const rows = [...document.querySelectorAll('.export-modal-content > .export-group')];
    const summary = rows.map((row) => ({
      icon: row.querySelector('.export-label > .icon-slot')?.id,
      label: row.querySelector('.export-label > span')?.textContent,
      control: row.children[1].className,
      inputs: [...row.children[1].children].map((child) => {
        const input = child as HTMLInputElement;
        return child.tagName === 'INPUT' ? `${input.id}:${input.type}:${input.getAttribute('value') ?? ''}` : `${child.className}:${child.textContent}`;
      }),
    }));
    expect(summary).toEqual([
      { icon: 'icon-vertical', label: 'Vertical Ratio', control: 'ratio-split', inputs: ['input-vertical-w:number:4', 'ratio-sep::', 'input-vertical-h:number:5'] },
      { icon: 'icon-horizontal', label: 'Horizontal Ratio', control: 'ratio-split', inputs: ['input-horizontal-w:number:5', 'ratio-sep::', 'input-horizontal-h:number:4'] },
      { icon: 'icon-palette', label: 'Frame Color', control: 'color-picker-wrapper', inputs: ['color-swatch:', 'frame-color-hex:text:#000000'] },
      { icon: 'icon-pipette', label: 'Select Main Color', control: 'ratio-split', inputs: ['check-master:checkbox:'] },
      { icon: 'icon-droplet', label: 'Use blurred image', control: 'ratio-split', inputs: ['check-blur:checkbox:'] },
    ]);
    expect((byId('frame-color-hex') as HTMLInputElement).maxLength).toBe(9);
    expect((byId('check-master') as HTMLInputElement).checked).toBe(false);
    expect((byId('check-blur') as HTMLInputElement).checked).toBe(false);
    const content = document.querySelector('.export-modal-content') as HTMLElement;
    expect(content.firstElementChild?.className).toBe('export-header');
    expect(content.lastElementChild?.className).toBe('export-actions');
  });

  it('holds the overlay lines and the picker parts in order', () => {
    expect([...byId('loading-overlay').children].map((child) => child.id || child.className)).toEqual([
      'spinner', 'loading-text', 'loading-progress',
    ]);
    const picker = byId('custom-color-picker');
    const parts = [...picker.children].map((part) => [part.className, [...part.children].map((child) => child.className)]);
    expect(parts).toEqual([
      ['cp-saturation', ['cp-saturation-white', 'cp-saturation-black', 'cp-cursor']],
      ['cp-hue', ['cp-hue-cursor']],
      ['cp-alpha', ['cp-alpha-cursor']],
    ]);
  });
});
