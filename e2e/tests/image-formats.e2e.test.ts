// Every image format the web view reads goes through import and export in the real app: one
// picture of four flat quadrants, coded by ImageMagick in each format (and written by hand as
// SVG), gets a thumbnail and is exported framed at its own size, with its colours. Large PNGs of
// every colour type, whose thumbnails are reduced while they are read, show what the web view's
// own reduction of them shows.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../harness/app.js';
import { noisyJpeg, pixelAt, pixelsOffFramedPhoto, readPng, type Bitmap, type Rgba } from '../harness/images.js';
import {
  clearGallery,
  click,
  consoleErrors,
  exportInto,
  galleryCards,
  importFiles,
  recordConsoleErrors,
} from '../harness/page-ui.js';

// The picture: 40 x 30 in four quadrants.
const QUADRANTS: Array<{ name: string; colour: string; x: number; y: number }> = [
  { name: 'top left', colour: 'red', x: 10, y: 7 },
  { name: 'top right', colour: 'lime', x: 30, y: 7 },
  { name: 'bottom left', colour: 'blue', x: 10, y: 22 },
  { name: 'bottom right', colour: 'white', x: 30, y: 22 },
];

// ImageMagick options that code the picture in each format.
const CODED: Array<{ format: string; file: string; options: string[] }> = [
  { format: 'baseline JPEG', file: 'baseline.jpg', options: ['-quality', '95', '-sampling-factor', '1x1'] },
  { format: 'progressive JPEG', file: 'progressive.jpg', options: ['-quality', '95', '-interlace', 'JPEG'] },
  { format: 'grey JPEG', file: 'grey.jpg', options: ['-colorspace', 'Gray', '-quality', '95'] },
  { format: 'CMYK JPEG', file: 'cmyk.jpg', options: ['-colorspace', 'CMYK', '-quality', '95'] },
  { format: '8-bit PNG', file: 'rgb8.png', options: ['-define', 'png:format=png24'] },
  { format: '16-bit PNG', file: 'rgb16.png', options: ['-depth', '16', '-define', 'png:format=png48'] },
  { format: 'GIF', file: 'palette.gif', options: [] },
  { format: 'WebP', file: 'lossy.webp', options: ['-quality', '90'] },
  { format: 'AVIF', file: 'lossy.avif', options: ['-quality', '90'] },
  { format: 'BMP', file: 'plain.bmp', options: ['-type', 'TrueColor'] },
];

const SVG_RECTS =
  '<rect width="20" height="15" fill="#f00"/><rect x="20" width="20" height="15" fill="#0f0"/>' +
  '<rect y="15" width="20" height="15" fill="#00f"/><rect x="20" y="15" width="20" height="15" fill="#fff"/>';
const svg = (attributes: string) => `<svg xmlns="http://www.w3.org/2000/svg" ${attributes}>${SVG_RECTS}</svg>`;

// SVG by hand: its size from its width and height, from one of them and its view box, from its
// view box alone, or from nothing (the web view's 300 by 150).
const DRAWN: Array<{ format: string; file: string; text: string; scale: number; width: number; height: number }> = [
  { format: 'SVG', file: 'sized.svg', text: svg('width="40" height="30"'), scale: 1, width: 40, height: 30 },
  { format: 'SVG, width and view box', file: 'width-only.svg', text: svg('width="80" viewBox="0 0 40 30"'), scale: 2, width: 80, height: 60 },
  { format: 'SVG, view box only', file: 'view-box.svg', text: svg('viewBox="0 0 40 30"'), scale: 1, width: 40, height: 30 },
  { format: 'SVG without a size', file: 'no-size.svg', text: svg(''), scale: 1, width: 300, height: 150 },
];

// The smallest frame of 5:4 around a landscape picture, and where the picture lies on it.
function framed(width: number, height: number): { width: number; height: number; x: number; y: number } {
  const ch = Math.max(height, width / 1.25);
  const cw = Math.max(width, ch * 1.25);
  const [W, H] = [Math.floor(cw + 0.5), Math.floor(ch + 0.5)];
  return { width: W, height: H, x: (W - width) / 2, y: (H - height) / 2 };
}

const distance = (a: Rgba, b: Rgba) => Math.max(...a.map((value, i) => Math.abs(value - b[i])));

interface Case {
  format: string;
  file: string;
  width: number;
  height: number;
  // The colour expected at each quadrant's centre, at the picture's own scale.
  quadrant(index: number): Rgba;
  scale: number;
}

describe('image formats', () => {
  let session: AppSession;
  let work: string;
  const cases: Case[] = [];

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-formats-'));
    const area = (colour: string) => ['-size', '20x15', `xc:${colour}`];
    const picture = [
      ...area('red'), ...area('lime'), '+append',
      '(', ...area('blue'), ...area('white'), '+append', ')', '-append',
    ];
    for (const { format, file, options } of CODED) {
      const path = join(work, file);
      execFileSync('convert', [...picture, ...options, path]);
      // What ImageMagick itself decodes from the file, as the reference colours.
      const reference = join(work, `${file}.reference.png`);
      execFileSync('convert', [path, '-colorspace', 'sRGB', '-depth', '8', `png32:${reference}`]);
      const decoded = readPng(reference);
      cases.push({ format, file, width: 40, height: 30, scale: 1, quadrant: (i) => pixelAt(decoded, QUADRANTS[i].x, QUADRANTS[i].y) });
    }
    const svgColours: Rgba[] = [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 255]];
    for (const { format, file, text, scale, width, height } of DRAWN) {
      writeFileSync(join(work, file), text);
      cases.push({ format, file, width, height, scale, quadrant: (i) => svgColours[i] });
    }
    session = await launchApp();
  });

  afterAll(async () => {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('imports each format with a thumbnail of its size and exports it framed, in its colours', async () => {
    await recordConsoleErrors(session.driver);
    await importFiles(session.driver, cases.map(({ file }) => join(work, file)));
    const cards = await galleryCards(session.driver);
    expect(cards.map(({ name, width, height }) => `${name} ${width}x${height}`)).toEqual(
      cases.map(({ file, width, height }) => `${file.replace(/\.[^.]+$/, '')} ${width}x${height}`),
    );

    await click(session.driver, 'selectAllBtn');
    const out = join(work, 'out');
    mkdirSync(out);
    expect(await exportInto(session, out)).toBe(`Exported ${cases.length}/${cases.length} images.`);
    expect(await consoleErrors(session.driver)).toEqual([]);

    const report = (entry: Case, png: Bitmap) => {
      const frame = framed(entry.width, entry.height);
      const problems: string[] = [];
      if (png.width !== frame.width || png.height !== frame.height) {
        problems.push(`${png.width}x${png.height}, not ${frame.width}x${frame.height}`);
        return problems;
      }
      const corners: Array<[number, number]> = [[0, 0], [png.width - 1, png.height - 1]];
      for (const [x, y] of corners) {
        if (distance(pixelAt(png, x, y), [0, 0, 0, 255]) > 0) problems.push(`frame at ${x},${y} is ${pixelAt(png, x, y)}`);
      }
      QUADRANTS.forEach(({ name, x, y }, index) => {
        const at = [frame.x + x * entry.scale, frame.y + y * entry.scale].map(Math.floor) as [number, number];
        const seen = pixelAt(png, ...at);
        const expected = entry.quadrant(index);
        if (distance(seen, expected) > 4) problems.push(`${name} is ${seen}, not ${expected}`);
      });
      return problems;
    };
    const results = Object.fromEntries(
      cases.map((entry) => {
        const png = readPng(join(out, entry.file.replace(/\.[^.]+$/, '-vaskel.png')));
        return [entry.format, report(entry, png)];
      }),
    );
    expect(results).toEqual(Object.fromEntries(cases.map(({ format }) => [format, []])));
    await clearGallery(session);
  });

  // JPEGs coded by libjpeg-turbo with each sampling, grey, restart markers and at sizes that
  // leave odd edges: every pixel of the photo in the export is what djpeg decodes, and the frame
  // is the flat colour around it.
  it('exports JPEG photos with exactly the pixels that libjpeg-turbo decodes', async () => {
    const jpegs: Array<{ file: string; width: number; height: number; options: string[] }> = [
      { file: 'j420.jpg', width: 80, height: 48, options: ['-sample', '2x2'] },
      { file: 'j422.jpg', width: 99, height: 59, options: ['-sample', '2x1', '-quality', '92'] },
      { file: 'j444.jpg', width: 100, height: 60, options: ['-sample', '1x1', '-quality', '100'] },
      { file: 'j440.jpg', width: 99, height: 59, options: ['-sample', '1x2', '-quality', '50'] },
      { file: 'jgrey.jpg', width: 80, height: 48, options: ['-grayscale'] },
      { file: 'jrestart.jpg', width: 48, height: 80, options: ['-sample', '2x2', '-restart', '1'] },
    ];
    const decoded = jpegs.map(({ file, width, height, options }) => {
      const { jpeg, rgb } = noisyJpeg(width, height, options);
      writeFileSync(join(work, file), jpeg);
      return rgb;
    });
    await recordConsoleErrors(session.driver);
    await importFiles(session.driver, jpegs.map(({ file }) => join(work, file)));
    await click(session.driver, 'selectAllBtn');
    const out = join(work, 'out-jpeg');
    mkdirSync(out);
    expect(await exportInto(session, out)).toBe(`Exported ${jpegs.length}/${jpegs.length} images.`);
    expect(await consoleErrors(session.driver)).toEqual([]);

    const mismatches = jpegs.map(({ file, width, height }, i) => {
      const png = readPng(join(out, file.replace('.jpg', '-vaskel.png')));
      const ratio = height > width ? 0.8 : 1.25;
      const W = Math.floor(Math.max(width, height * ratio) + 0.5);
      const H = Math.floor(Math.max(height, width / ratio) + 0.5);
      if (png.width !== W || png.height !== H) return `${file}: ${png.width}x${png.height}`;
      const photo = { left: (W - width) / 2, top: (H - height) / 2, width, height, rgb: decoded[i] };
      return `${file}: ${pixelsOffFramedPhoto(png, photo, (x, y) => (y * width + x) * 3)} pixels differ`;
    });
    expect(mismatches).toEqual(jpegs.map(({ file }) => `${file}: 0 pixels differ`));
    await clearGallery(session);
  });

  it('still refuses with "Image load failed" a file that nothing decodes, or whose pixels the page may not read', async () => {
    const tiff = join(work, 'scan.tif');
    execFileSync('convert', ['-size', '40x30', 'xc:red', tiff]);
    const broken = join(work, 'broken.svg');
    writeFileSync(broken, '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect');
    // Web content drawn by an SVG taints what it is drawn on.
    const webContent = join(work, 'web-content.svg');
    writeFileSync(
      webContent,
      '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><foreignObject width="40" height="30">' +
        '<div xmlns="http://www.w3.org/1999/xhtml">text</div></foreignObject></svg>',
    );
    await recordConsoleErrors(session.driver);
    await importFiles(session.driver, [tiff, broken, webContent], 0);
    await session.driver.wait(async () => (await consoleErrors(session.driver)).length >= 3, 30_000, 'no import errors');
    expect(await consoleErrors(session.driver)).toEqual([
      'Error generating thumbnail for scan.tif Error: Image load failed',
      'Error generating thumbnail for broken.svg Error: Image load failed',
      'Error generating thumbnail for web-content.svg Error: Image load failed',
    ]);
    // The store holds no image: the drop zone shows.
    expect(await session.driver.executeScript("return document.getElementById('dropzone').style.display")).toBe('flex');
  });
});

// A large PNG of each kind: a picture with gradients and light grain, as ImageMagick writes it.
// Where there is alpha it fades in over the left quarter from nothing and then waves, smoothly
// (hard edges would measure the JPEG coding of the thumbnail and the two ways of resampling
// rather than the reduction); a palette has one transparent entry, for round holes.
const LARGE_SIZE = '2000x1200';
const alpha = (formula: string) => ['-alpha', 'set', '-channel', 'A', '-fx', formula, '+channel'];
const FADING = alpha('i < w/4 ? i/(w/4) : 0.6 + 0.4*sin(i/60)*sin(j/60)');
const HOLES = alpha('sin(i/60)*sin(j/60) > 0.6 ? 0 : 1');
const LARGE_PNGS: Array<{ kind: string; file: string; options: string[] }> = [
  { kind: '8-bit RGB', file: 'rgb.png', options: ['png24:'] },
  { kind: '16-bit RGB', file: 'rgb16.png', options: ['-depth', '16', 'png48:'] },
  { kind: '8-bit RGBA with transparent parts', file: 'rgba.png', options: [...FADING, 'png32:'] },
  { kind: 'grey', file: 'grey.png', options: ['-colorspace', 'Gray', '-define', 'png:color-type=0', '-depth', '8', 'png:'] },
  { kind: '16-bit grey and alpha', file: 'grey-alpha16.png', options: ['-colorspace', 'Gray', ...FADING, '-define', 'png:color-type=4', '-depth', '16', 'png:'] },
  { kind: 'palette with a transparent entry', file: 'palette.png', options: [...HOLES, '-colors', '200', 'png8:'] },
  // Left to the web view's decoder.
  { kind: 'interlaced', file: 'interlaced.png', options: ['-interlace', 'PNG', 'png24:'] },
];

// Per thumbnail: its size, the web view's own reduction of the file, and their mean difference
// as shown on black (a JPEG thumbnail has no alpha: transparent parts show black).
interface LargeThumbnail {
  size: [number, number];
  meanDifference: number;
  // The largest difference of one quadrant's mean colour.
  quadrantDifference: number;
}

async function compareWithWebView(session: AppSession, files: string[]): Promise<LargeThumbnail[] | string> {
  const encoded = files.map((path) => readFileSync(path).toString('base64'));
  return (await session.driver.executeAsyncScript(
    `const [encoded, done] = arguments;
     const pixelsOnBlack = (image, width, height) => {
       const canvas = document.createElement('canvas');
       canvas.width = width;
       canvas.height = height;
       const context = canvas.getContext('2d');
       context.fillStyle = '#000';
       context.fillRect(0, 0, width, height);
       context.drawImage(image, 0, 0);
       return context.getImageData(0, 0, width, height).data;
     };
     const quadrantMeans = (pixels, width, height) => [0, 1, 2, 3].map((q) => {
       const sum = [0, 0, 0];
       let count = 0;
       for (let y = (q >> 1) * (height >> 1); y < ((q >> 1) + 1) * (height >> 1); y++) {
         for (let x = (q & 1) * (width >> 1); x < ((q & 1) + 1) * (width >> 1); x++, count++) {
           for (let c = 0; c < 3; c++) sum[c] += pixels[(y * width + x) * 4 + c];
         }
       }
       return sum.map((value) => value / count);
     });
     (async () => {
       const images = [...document.querySelectorAll('#gallery .gallery-card img')].slice(-encoded.length);
       return Promise.all(images.map(async (img, i) => {
         await img.decode();
         const [width, height] = [img.naturalWidth, img.naturalHeight];
         const bytes = Uint8Array.from(atob(encoded[i]), (c) => c.charCodeAt(0));
         const reference = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
           resizeWidth: width, resizeHeight: height, resizeQuality: 'high',
         });
         const ours = pixelsOnBlack(img, width, height);
         const theirs = pixelsOnBlack(reference, width, height);
         let sum = 0;
         for (let p = 0; p < ours.length; p += 4) for (let c = 0; c < 3; c++) sum += Math.abs(ours[p + c] - theirs[p + c]);
         const [a, b] = [quadrantMeans(ours, width, height), quadrantMeans(theirs, width, height)];
         const quadrantDifference = Math.max(...a.flatMap((mean, q) => mean.map((value, c) => Math.abs(value - b[q][c]))));
         return { size: [width, height], meanDifference: sum / (width * height * 3), quadrantDifference };
       }));
     })().then(done, (error) => done(String(error)));`,
    encoded,
  )) as LargeThumbnail[] | string;
}

describe('large PNGs', () => {
  let session: AppSession;
  let work: string;
  const files: string[] = [];

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'vaskel-large-png-'));
    const picture = ['-size', LARGE_SIZE, 'gradient:#d02040-#2060e0', '(', '-size', LARGE_SIZE, 'gradient:#ffffff-#000000', '-rotate', '90', ')',
      '-compose', 'Multiply', '-composite', '-seed', '5', '-attenuate', '0.2', '+noise', 'Gaussian'];
    for (const { file, options } of LARGE_PNGS) {
      const path = join(work, file);
      execFileSync('convert', [...picture, ...options.slice(0, -1), `${options.at(-1)}${path}`]);
      files.push(path);
    }
    // Cut short in its image data: the web view shows nothing of it.
    const cut = join(work, 'cut-short.png');
    const whole = readFileSync(files[0]);
    writeFileSync(cut, whole.subarray(0, whole.length >> 1));
    files.push(cut);
    session = await launchApp();
  });

  afterAll(async () => {
    await session?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('shows each as the web view reduces it', async () => {
    await recordConsoleErrors(session.driver);
    await importFiles(session.driver, files);
    expect(await consoleErrors(session.driver)).toEqual([]);
    const thumbnails = await compareWithWebView(session, files);
    expect(Array.isArray(thumbnails), String(thumbnails)).toBe(true);
    const kinds = [...LARGE_PNGS.map(({ kind }) => kind), 'cut short'];
    // The same picture up to the thumbnail's JPEG coding and the two ways of resampling, which
    // differ most at the palette's hard-edged holes (a mean of about 5 levels there, 3 elsewhere);
    // what the picture shows where, the quadrants' means, within 2 levels.
    const seen = Object.fromEntries((thumbnails as LargeThumbnail[]).map(({ size, meanDifference, quadrantDifference }, i) =>
      [kinds[i], { size, close: meanDifference < 6 && quadrantDifference < 2 }]));
    expect(seen).toEqual(Object.fromEntries(kinds.map((kind) => [kind, { size: [300, 180], close: true }])));
    await clearGallery(session);
  });
});
