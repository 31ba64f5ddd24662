// The framed preview's speed in the real app, through real double-clicks and key presses: from
// the double-click on a card, and from each Right arrow, to the first pixels of the framed photo
// on screen and to the frame of the photo itself (the thumbnail stands in until then), and the
// longest stall of the page's script thread meanwhile.
import { Key } from 'selenium-webdriver';
import type { AppSession } from '../../e2e/harness/app.js';
import { doubleClickCard, pressKey, waitForPreviewClosed, waitForPreviewPhoto } from '../../e2e/harness/preview.js';
import { max, mean, type Figure } from './figures.js';
import { loadAverage, loadNote } from './load.js';
import { PROBE_INTERVAL_MS, readProbe, resetProbe } from './page-probe.js';

// Each round opens the first photo and steps through all the others: with more photos than the
// worker keeps, every one is read anew.
const ROUNDS = Number(process.env.BENCH_PREVIEW_ROUNDS ?? 2);
const FIRST_PIXELS_MS = 300;
const STEP_MS = 300;
const STALL_MS = 100;

interface Stamp {
  kind: 'open' | 'step' | 'first' | 'photo';
  at: number;
}

// Stamps, in the page's clock: the second click of a double-click and each Right arrow when the
// page got them; a frame drawn once it goes on screen (the next animation frame): the canvas no
// longer dimmed (the first frame of a photo) and no longer busy (framed from the photo itself).
const WATCH = `
  window.__previewStamps = [];
  if (!window.__previewWatch) {
    window.__previewWatch = true;
    const note = (kind, at) => window.__previewStamps.push({ kind, at });
    window.addEventListener('click', (event) => { if (event.detail === 2) note('open', event.timeStamp); }, true);
    window.addEventListener('keydown', (event) => { if (event.key === 'ArrowRight') note('step', event.timeStamp); }, true);
    new MutationObserver((records) => {
      for (const { target } of records) {
        const first = target.id === 'preview-canvas' && !target.classList.contains('stale');
        const photo = target.id === 'preview-frame' && target.getAttribute('aria-busy') === 'false';
        if (first || photo) requestAnimationFrame((at) => note(first ? 'first' : 'photo', at));
      }
    }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ['class', 'aria-busy'] });
  }`;

interface Timing {
  kind: 'open' | 'step';
  first: number;
  photo: number;
}

// For each double-click and step, the time to the first frame and to the photo's frame after it.
function timings(stamps: Stamp[]): Timing[] {
  const sorted = [...stamps].sort((a, b) => a.at - b.at);
  return sorted.flatMap((input, index) => {
    if (input.kind !== 'open' && input.kind !== 'step') return [];
    const later = sorted.slice(index + 1);
    const next = (kind: Stamp['kind']) => later.find((stamp) => stamp.kind === kind)?.at ?? Number.NaN;
    return [{ kind: input.kind, first: next('first') - input.at, photo: next('photo') - input.at }];
  });
}

// `names`: the gallery's file names in order; the gallery holds the 24 MP photos. Leaves the
// preview closed and the selection as it was.
export async function benchPreview(session: AppSession, names: string[], setting: string): Promise<Figure[]> {
  const { driver } = session;
  await driver.executeScript(WATCH);
  await resetProbe(driver);
  for (let round = 0; round < ROUNDS; round++) {
    await doubleClickCard(driver, 0);
    await waitForPreviewPhoto(driver, names[0]);
    for (const name of names.slice(1)) {
      await pressKey(driver, Key.ARROW_RIGHT);
      await waitForPreviewPhoto(driver, name);
    }
    await pressKey(driver, Key.ESCAPE);
    await waitForPreviewClosed(driver);
  }
  // The last frame's stamp waits for an animation frame.
  await new Promise((resolve) => setTimeout(resolve, 100));
  const stall = (await readProbe(driver)).maxGap - PROBE_INTERVAL_MS;
  const all = timings(await driver.executeScript<Stamp[]>('return window.__previewStamps'));
  const load = loadNote(loadAverage());
  const of = (kind: Timing['kind'], figure: 'first' | 'photo') => all.filter((timing) => timing.kind === kind).map((timing) => timing[figure]);
  const slowest = (kind: Timing['kind'], figure: 'first' | 'photo', name: string, target?: number): Figure => {
    const values = of(kind, figure);
    const limit = target === undefined ? {} : { limit: target, target: `${target} ms` };
    return { name: `${setting}: ${name}, slowest`, value: max(values), unit: 'ms', ...limit, note: `mean ${mean(values).toFixed(0)} ms of ${values.length}; ${load}` };
  };
  console.log(`preview, ${setting}: double-click to first pixels ${of('open', 'first').map(Math.round).join(', ')} ms; ` +
    `steps ${of('step', 'first').map(Math.round).join(', ')} ms; to the photo's frame ${all.map((t) => Math.round(t.photo)).join(', ')} ms`);
  return [
    slowest('open', 'first', 'double-click to first pixels', FIRST_PIXELS_MS),
    slowest('open', 'photo', "double-click to the photo's own frame"),
    slowest('step', 'first', 'Right arrow to first pixels', STEP_MS),
    slowest('step', 'photo', "Right arrow to the photo's own frame"),
    { name: `${setting}: longest script-thread stall meanwhile`, value: stall, unit: 'ms', limit: STALL_MS, target: `${STALL_MS} ms`, note: load },
  ];
}
