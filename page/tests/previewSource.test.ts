// What a preview takes from a photo before decoding it: its upright size from the start of the
// file, and how far the photo is reduced for the preview's box.
import { PNG } from 'pngjs';
import { describe, expect, it } from 'vitest';
import { eighthSuffices, photoSizeFromHead, reducedSize } from '../src/lib/thumbnails/previewSource';
import { cjpeg, testPicture } from './jpegFiles';

// An APP1 EXIF block (little-endian) holding only the orientation, put right after SOI.
function withOrientation(jpeg: Uint8Array, orientation: number): Uint8Array {
  const tiff = [0x49, 0x49, 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0];
  const data = [...'Exif\0\0'].map((c) => c.charCodeAt(0)).concat(tiff);
  const app1 = [0xff, 0xe1, (data.length + 2) >> 8, (data.length + 2) & 255, ...data];
  return Uint8Array.from([...jpeg.subarray(0, 2), ...app1, ...jpeg.subarray(2)]);
}

function png(width: number, height: number): Uint8Array {
  const image = new PNG({ width, height });
  image.data.fill(200);
  return new Uint8Array(PNG.sync.write(image));
}

describe('photoSizeFromHead', () => {
  const jpeg = cjpeg(testPicture(48, 32), ['-quality', '80']);

  it.each([
    ['a JPEG', jpeg, { width: 48, height: 32 }],
    ['a JPEG turned by a quarter by its orientation tag', withOrientation(jpeg, 6), { width: 32, height: 48 }],
    ['a JPEG mirrored by its orientation tag', withOrientation(jpeg, 2), { width: 48, height: 32 }],
    ['a PNG', png(40, 30), { width: 40, height: 30 }],
    ['the first 64 bytes of a PNG', png(40, 30).subarray(0, 64), { width: 40, height: 30 }],
  ])('reads the size of %s', (_case, head, size) => {
    expect(photoSizeFromHead(head)).toEqual(size);
  });

  it.each([
    ['a JPEG cut before its frame header', jpeg.subarray(0, 4)],
    ['a PNG cut inside its header', png(40, 30).subarray(0, 20)],
    ['a GIF', Uint8Array.from([...'GIF89a'].map((c) => c.charCodeAt(0)).concat([10, 0, 10, 0, 0, 0, 0]))],
  ])('tells nothing from %s', (_case, head) => {
    expect(photoSizeFromHead(head)).toBeNull();
  });
});

describe('reducedSize', () => {
  it.each([
    ['a 24 MP landscape into a small window', 6000, 4000, 800, 500, { width: 750, height: 500 }],
    ['a 24 MP upright', 4000, 6000, 800, 500, { width: 334, height: 500 }],
    ['a photo smaller than the box keeps its size', 40, 30, 800, 500, { width: 40, height: 30 }],
    ['a sliver keeps a pixel', 20000, 2, 100, 100, { width: 100, height: 1 }],
  ])('%s', (_case, w, h, maxWidth, maxHeight, size) => {
    expect(reducedSize(w, h, maxWidth, maxHeight)).toEqual(size);
  });
});

describe('eighthSuffices', () => {
  it.each([
    ['an eighth of 6000 x 4000 fills 750 x 500', { width: 6000, height: 4000, orientation: 1 }, { width: 750, height: 500 }, true],
    ['but not 751 x 500', { width: 6000, height: 4000, orientation: 1 }, { width: 751, height: 500 }, false],
    ['turned by a quarter, the sides swap', { width: 6000, height: 4000, orientation: 6 }, { width: 500, height: 750 }, true],
    ['a partial last block counts', { width: 6001, height: 4001, orientation: 1 }, { width: 751, height: 501 }, true],
  ])('%s', (_case, header, target, suffices) => {
    expect(eighthSuffices(header, target)).toBe(suffices);
  });
});
