import { afterEach, describe, expect, it, vi } from 'vitest';
import { WarmUpWhenIdle } from '../src/lib/workers/warmUpWhenIdle';

afterEach(() => {
  vi.useRealTimers();
});

describe('WarmUpWhenIdle', () => {
  it('warms up once, a second after the last request ended, never while one is under way', () => {
    vi.useFakeTimers();
    const warmUp = vi.fn();
    const idle = new WarmUpWhenIdle(warmUp);
    idle.end(); // started with nothing to do
    vi.advanceTimersByTime(500);
    idle.begin(); // a thumbnail request
    vi.advanceTimersByTime(5000);
    expect(warmUp).not.toHaveBeenCalled();
    idle.end();
    vi.advanceTimersByTime(999);
    expect(warmUp).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(warmUp).toHaveBeenCalledTimes(1);
    idle.begin();
    idle.end();
    vi.advanceTimersByTime(5000);
    expect(warmUp).toHaveBeenCalledTimes(1);
  });
});
