import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { windowControlsMarkup } from '../src/ui/markup/layoutMarkup';

type Invoke = (command: string, payload?: unknown, options?: unknown) => Promise<unknown>;

// The window label is taken when the module loads, so each test loads it anew after
// installing the shell's bridge.
async function loadWithBridge(invoke: Invoke | null, windowLabel = 'main') {
  vi.resetModules();
  if (invoke) window.__VASKEL_INTERNALS__ = { invoke, metadata: { windowLabel, webviewLabel: windowLabel } };
  else delete window.__VASKEL_INTERNALS__;
  return import('../src/ui/components/window-controls');
}

function click(id: string): void {
  document.getElementById(id)?.dispatchEvent(new MouseEvent('click', { bubbles: true }));
}

beforeEach(() => {
  document.body.innerHTML = `<div id="slot">${windowControlsMarkup}</div>`;
});

afterEach(() => {
  delete window.__VASKEL_INTERNALS__;
  vi.restoreAllMocks();
});

describe('window controls', () => {
  it.each([
    ['win-close', 'plugin:window|close'],
    ['win-minimize', 'plugin:window|minimize'],
  ])('a click on %s sends %s for the page window', async (id, command) => {
    const invoke = vi.fn<Invoke>().mockResolvedValue(null);
    const { initWindowControls } = await loadWithBridge(invoke, 'main');
    initWindowControls(document.getElementById('slot') as HTMLElement);
    click(id);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke.mock.calls[0].slice(0, 2)).toEqual([command, { label: 'main' }]);
  });

  it('uses the label taken when the page script loaded', async () => {
    const invoke = vi.fn<Invoke>().mockResolvedValue(null);
    const { initWindowControls } = await loadWithBridge(invoke, 'first');
    window.__VASKEL_INTERNALS__ = { invoke, metadata: { windowLabel: 'changed', webviewLabel: 'changed' } };
    initWindowControls();
    click('win-close');
    expect(invoke.mock.calls[0][1]).toEqual({ label: 'first' });
  });

  it('replaces the placeholders with the x and minus icons', async () => {
    const { initWindowControls } = await loadWithBridge(vi.fn<Invoke>().mockResolvedValue(null));
    expect(document.getElementById('win-close')?.textContent).toBe('✕');
    expect(document.getElementById('win-minimize')?.textContent).toBe('—');
    initWindowControls();
    const closeSvg = document.querySelector('#win-close svg');
    const minusSvg = document.querySelector('#win-minimize svg');
    expect(closeSvg?.getAttribute('class')).toContain('lucide-x');
    expect([...(closeSvg?.querySelectorAll('path') ?? [])].map((p) => p.getAttribute('d'))).toEqual(['M18 6 6 18', 'm6 6 12 12']);
    expect(minusSvg?.querySelector('path')?.getAttribute('d')).toBe('M5 12h14');
  });

  it('neither reports a refused request nor leaves it unhandled', async () => {
    const invoke = vi.fn<Invoke>().mockRejectedValue('window not found');
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const { initWindowControls } = await loadWithBridge(invoke);
      initWindowControls();
      click('win-minimize');
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(invoke).toHaveBeenCalledTimes(1);
      expect(logged).not.toHaveBeenCalled();
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });

  it('loads outside the shell, where clicks go nowhere', async () => {
    const { initWindowControls } = await loadWithBridge(null);
    initWindowControls();
    expect(() => click('win-close')).not.toThrow();
  });

  it('skips missing buttons and looks only inside its root', async () => {
    const invoke = vi.fn<Invoke>().mockResolvedValue(null);
    const { initWindowControls } = await loadWithBridge(invoke);
    document.getElementById('win-minimize')?.remove();
    const elsewhere = document.createElement('div');
    document.body.append(elsewhere);
    initWindowControls(elsewhere);
    click('win-close');
    expect(invoke).not.toHaveBeenCalled();
    initWindowControls();
    click('win-close');
    expect(invoke).toHaveBeenCalledTimes(1);
  });
});
