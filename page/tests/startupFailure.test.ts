// Start-up against the real components with one element missing from the layout.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { launchPage } from '../src/ui/launch';

vi.mock('../src/ui/markup/layoutMarkup', async (importOriginal) => {
  const original = await importOriginal<typeof import('../src/ui/markup/layoutMarkup')>();
  const withoutSwatch = original.layoutMarkup.replace(/<div id="frame-color-swatch" class="color-swatch"[^>]*><\/div>/, '');
  if (withoutSwatch === original.layoutMarkup) throw new Error('the swatch markup has changed');
  return { ...original, layoutMarkup: withoutSwatch };
});

beforeEach(() => {
  document.body.innerHTML = '<div id="app"></div>';
  window.OsFacts = { platform: 'linux' };
});

afterEach(() => {
  delete window.OsFacts;
  vi.restoreAllMocks();
});

it('shows the error screen naming the missing element, in place of the whole layout', async () => {
  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await launchPage();
  expect(document.body.children).toHaveLength(1);
  const screen = document.body.children[0];
  expect(screen.tagName).toBe('PRE');
  expect(screen.textContent).toBe('Error: Component element not found: #frame-color-swatch');
  expect(logged).toHaveBeenCalledTimes(1);
  expect(String(logged.mock.calls[0][0])).toBe('Error: Component element not found: #frame-color-swatch');
  expect(document.body.classList.contains('os-win')).toBe(true);
});
