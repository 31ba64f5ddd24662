// What the benchmark injects into the page: a timer-drift probe (a 10 ms interval that keeps the
// largest gap between its runs: how long the script thread was blocked) and observers that
// stamp every change of the progress line and of the overlay's visibility.
import type { WebDriver } from 'selenium-webdriver';

export const PROBE_INTERVAL_MS = 10;

export interface ProbeEvent {
  at: number; // Date.now() in the page
  kind: 'progress' | 'shown' | 'hidden';
  text?: string;
}

export interface ProbeReading {
  maxGap: number;
  // Date.now() in the page when the longest gap ended.
  maxGapAt: number;
  events: ProbeEvent[];
}

const INSTALL = `
  if (!window.__benchProbe) {
    const probe = { maxGap: 0, maxGapAt: 0, last: performance.now(), events: [] };
    setInterval(() => {
      const now = performance.now();
      if (now - probe.last > probe.maxGap) {
        probe.maxGap = now - probe.last;
        probe.maxGapAt = Date.now();
      }
      probe.last = now;
    }, ${PROBE_INTERVAL_MS});
    const progress = document.getElementById('loading-progress');
    new MutationObserver(() => probe.events.push({ at: Date.now(), kind: 'progress', text: progress.textContent }))
      .observe(progress, { childList: true, characterData: true, subtree: true });
    const overlay = document.getElementById('loading-overlay');
    new MutationObserver(() => probe.events.push({ at: Date.now(), kind: overlay.hidden ? 'hidden' : 'shown' }))
      .observe(overlay, { attributes: true, attributeFilter: ['hidden'] });
    window.__benchProbe = probe;
  }
  window.__benchProbe.maxGap = 0;
  window.__benchProbe.maxGapAt = 0;
  window.__benchProbe.last = performance.now();
  window.__benchProbe.events = [];
`;

// Installs the probe once and starts a new reading.
export async function resetProbe(driver: WebDriver): Promise<void> {
  await driver.executeScript(INSTALL);
}

export async function readProbe(driver: WebDriver): Promise<ProbeReading> {
  return driver.executeScript(
    'const p = window.__benchProbe; return { maxGap: p.maxGap, maxGapAt: p.maxGapAt, events: p.events };',
  );
}

// Waits until the overlay has been shown and hidden again; gives the reading then.
export async function waitForOverlayCycle(driver: WebDriver, timeoutMs: number): Promise<ProbeReading> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const reading = await readProbe(driver);
    const shown = reading.events.findIndex((event) => event.kind === 'shown');
    if (shown >= 0 && reading.events.slice(shown).some((event) => event.kind === 'hidden')) return reading;
    if (Date.now() > deadline) throw new Error('the overlay did not come and go in time');
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// Milliseconds between successive progress texts, starting from "0 / N".
export function progressSteps(events: ProbeEvent[]): number[] {
  const stamps = events.filter((event) => event.kind === 'progress').map((event) => event.at);
  return stamps.slice(1).map((at, index) => at - stamps[index]);
}

export function progressTexts(events: ProbeEvent[]): string[] {
  return events.filter((event) => event.kind === 'progress').map((event) => event.text ?? '');
}

// Where the longest gap fell: during which photo (counted from 1) and how far into it, in ms.
export function stallPlace(reading: ProbeReading): string {
  const stamps = reading.events.filter((event) => event.kind === 'progress').map((event) => event.at);
  const index = stamps.findIndex((at) => at >= reading.maxGapAt);
  if (index < 0 && stamps.length > 0) return `after the last photo, ending ${reading.maxGapAt - stamps[stamps.length - 1]} ms after it`;
  if (index <= 0) return 'before the first photo';
  return `during photo ${index}, ${reading.maxGapAt - stamps[index - 1]} ms after it began`;
}
