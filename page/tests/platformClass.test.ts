import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyOsClass } from '../src/ui/layout';

const LINUX_AGENT = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15';
const MAC_AGENT = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const IPAD_AGENT = 'Mozilla/5.0 (ipad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15';

beforeEach(() => {
  document.body.className = '';
});

afterEach(() => {
  delete window.OsFacts;
  vi.restoreAllMocks();
});

function bodyClasses(): string[] {
  return [...document.body.classList].sort();
}

describe('platform marking', () => {
  it.each([
    ['linux', ['os-win']],
    ['macos', ['os-mac']],
    ['windows', ['os-win']],
    ['ios', ['os-win']],
  ])('platform %s marks the body %j without logging', async (platform, classes) => {
    window.OsFacts = { platform };
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(MAC_AGENT);
    await applyOsClass();
    expect(bodyClasses()).toEqual(classes);
    expect(logged).not.toHaveBeenCalled();
  });

  it('swaps a class that was there before and keeps the body\'s other classes', async () => {
    document.body.className = 'os-mac theme';
    window.OsFacts = { platform: 'linux' };
    await applyOsClass();
    expect(bodyClasses()).toEqual(['os-win', 'theme']);
  });

  it.each([
    [LINUX_AGENT, ['os-win']],
    [MAC_AGENT, ['os-mac']],
    [IPAD_AGENT, ['os-mac']],
  ])('without OsFacts logs one type error and lets the user agent decide: %s', async (agent, classes) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(agent);
    await applyOsClass();
    expect(bodyClasses()).toEqual(classes);
    expect(logged).toHaveBeenCalledTimes(1);
    expect(logged.mock.calls[0][0]).toBeInstanceOf(TypeError);
  });
});
