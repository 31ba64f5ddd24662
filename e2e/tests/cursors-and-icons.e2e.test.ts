// The pointer's shape over the page's elements and the geometry of the ratio icons, as the real
// web view lays them out: the element hit at each element's centre is what the pointer is over.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { gradientPhoto, writePng } from '../harness/images.js';
import { click, importFiles, openSettings } from '../harness/page-ui.js';

interface PointerAt {
  selector: string;
  // The element hit at the centre, for the failure message.
  hit: string;
  cursor: string;
}

async function cursorsAt(session: AppSession, selectors: string[]): Promise<PointerAt[]> {
  return session.driver.executeScript(
    `return arguments[0].map((selector) => {
       const element = document.querySelector(selector);
       if (!element) return { selector, hit: 'no such element', cursor: '' };
       const box = element.getBoundingClientRect();
       const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
       if (!hit) return { selector, hit: 'nothing', cursor: '' };
       return { selector, hit: hit.tagName.toLowerCase() + '.' + [...hit.classList].join('.'), cursor: getComputedStyle(hit).cursor };
     });`,
    selectors,
  );
}

// True when every selector shows its expected cursor; otherwise the differences, with the
// element hit, as a readable failure.
async function cursorMap(session: AppSession, expected: Record<string, string>): Promise<true | Record<string, string>> {
  const seen = await cursorsAt(session, Object.keys(expected));
  const wrong = seen.filter(({ selector, cursor }) => cursor !== expected[selector]);
  if (wrong.length === 0) return true;
  return Object.fromEntries(wrong.map(({ selector, hit, cursor }) => [selector, `${cursor} over ${hit}, not ${expected[selector]}`]));
}

describe('cursors and icons', () => {
  let session: AppSession;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-cursors-'));
    session = await launchApp();
    await importFiles(session.driver, [writePng(join(work, 'a-rather-long-photo-name.png'), gradientPhoto(60, 40))]);
  });

  afterAll(async () => {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('shows the pointer over everything that is clicked, and the arrow over plain text', async () => {
    expect(await cursorMap(session, {
      '.gallery-card .gallery-image-frame img': 'pointer',
      '.gallery-card .gallery-card-name': 'pointer',
      '.gallery-card .gallery-checkbox': 'pointer',
      '#addMoreBtn': 'pointer',
      '#addMoreBtn .gallery-add-icon': 'pointer',
      '#addMoreBtn .gallery-add-text': 'pointer',
      '#menuBtn': 'pointer',
      '#exportSettingsBtn': 'pointer',
      '#win-minimize': 'pointer',
      '#win-close': 'pointer',
      '#batchBtn': 'pointer',
      '.topbar .title': 'default',
      '#selectionCount': 'default',
    })).toEqual(true);
  });

  it('shows the pointer over the switches and the swatch of the panel, the text cursor over its fields', async () => {
    await openSettings(session.driver);
    expect(await cursorMap(session, {
      '#frame-color-swatch': 'pointer',
      '#check-blur': 'pointer',
      '#check-master': 'pointer',
      '#input-vertical-w': 'text',
      '#frame-color-hex': 'text',
      '.export-header': 'default',
    })).toEqual(true);
  });

  it('shows the crosshair over the saturation square and the resize arrows over the strips', async () => {
    await openSettings(session.driver);
    await click(session.driver, 'frame-color-swatch');
    await session.driver.wait(
      async () => !(await session.driver.executeScript('return document.getElementById("custom-color-picker").hidden')),
      5_000,
      'the colour picker did not open',
    );
    const seen = await cursorsAt(session, ['.cp-saturation', '.cp-hue', '.cp-alpha']);
    expect(seen).toEqual([
      // The square itself takes the pointer, not the gradient layers over it.
      { selector: '.cp-saturation', hit: 'div.cp-saturation', cursor: 'crosshair' },
      { selector: '.cp-hue', hit: 'div.cp-hue', cursor: 'ew-resize' },
      { selector: '.cp-alpha', hit: 'div.cp-alpha', cursor: 'ew-resize' },
    ]);
  });

  it('draws the upright rectangle 12 by 20 at (6, 2) and the lying one 20 by 12 at (2, 6)', async () => {
    const rects = await session.driver.executeScript(`
      return ['icon-vertical', 'icon-horizontal'].map((id) => {
        const svg = document.querySelector('#' + id + ' svg');
        const shapes = [...svg.children].filter((child) => child.tagName !== 'title');
        return {
          viewBox: svg.getAttribute('viewBox'),
          shapes: shapes.map((shape) => shape.tagName + ' ' + ['x', 'y', 'width', 'height', 'rx'].map((name) => name + '=' + shape.getAttribute(name)).join(' ')),
        };
      });`);
    expect(rects).toEqual([
      { viewBox: '0 0 24 24', shapes: ['rect x=6 y=2 width=12 height=20 rx=2'] },
      { viewBox: '0 0 24 24', shapes: ['rect x=2 y=6 width=20 height=12 rx=2'] },
    ]);
  });
});
