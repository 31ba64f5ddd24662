// A framing shown smaller than its canvas: the output size, the exact mapping of the canvas onto
// it, the blurred background's plane no finer than the output, and the size label.
import { describe, expect, it } from 'vitest';
import { backgroundPlane, BACKGROUND_SIGMA, FULL_SCALE_PLANE_PIXELS, previewPlaneScale } from '../src/lib/framing/backgroundPlane';
import { pixelSizeLabel, scaledFrame } from '../src/lib/framing/scaledFrame';

const DEFAULTS = { verticalRatio: 4 / 5, horizontalRatio: 5 / 4 };

describe('scaledFrame', () => {
  it.each([
    { name: '24 MP landscape, the height limits', w: 6000, h: 4000, box: [800, 500], canvas: [6000, 4800], output: [625, 500] },
    { name: '24 MP upright, the height limits', w: 4000, h: 6000, box: [800, 500], canvas: [4800, 6000], output: [400, 500] },
    { name: 'the width limits', w: 6000, h: 4000, box: [500, 800], canvas: [6000, 4800], output: [500, 400] },
    { name: 'a small photo is never enlarged', w: 40, h: 30, box: [800, 500], canvas: [40, 32], output: [40, 32] },
    { name: 'a square at a square ratio', w: 1080, h: 1080, box: [300, 200], ratios: { verticalRatio: 0.8, horizontalRatio: 1 }, canvas: [1080, 1080], output: [200, 200] },
    { name: 'a rounded canvas rounds its output', w: 4001, h: 3000, box: [400, 400], canvas: [4001, 3201], output: [400, 320] },
    { name: 'a sliver keeps one pixel', w: 20000, h: 2, box: [100, 100], ratios: { verticalRatio: 0.8, horizontalRatio: 100 }, canvas: [20000, 200], output: [100, 1] },
  ])('$name', ({ w, h, box, ratios, canvas, output }) => {
    const scaled = scaledFrame(w, h, ratios ?? DEFAULTS, box[0], box[1]);
    expect([scaled.geometry.width, scaled.geometry.height]).toEqual(canvas);
    expect([scaled.width, scaled.height]).toEqual(output);
    expect(scaled.width).toBeLessThanOrEqual(box[0]);
    expect(scaled.height).toBeLessThanOrEqual(box[1]);
    // The whole canvas maps onto the whole output.
    expect(scaled.geometry.width * scaled.scaleX).toBeCloseTo(scaled.width, 9);
    expect(scaled.geometry.height * scaled.scaleY).toBeCloseTo(scaled.height, 9);
    // One scale for both axes, up to the rounding of the output to whole pixels.
    expect(Math.abs(scaled.scaleX - scaled.scaleY) * Math.max(...canvas)).toBeLessThanOrEqual(1);
  });

  it('takes the ratio chosen for the photo, as the export does', () => {
    const upright = scaledFrame(3000, 4000, { verticalRatio: 5 / 4, horizontalRatio: 1 }, 1000, 1000);
    expect([upright.geometry.width, upright.geometry.height]).toEqual([5000, 4000]);
    expect([upright.geometry.imageX, upright.geometry.imageY]).toEqual([1000, 0]);
    expect([upright.width, upright.height]).toEqual([1000, 800]);
  });
});

describe('background plane of a scaled framing', () => {
  it.each([
    // The budget already reduces the 24 MP plane below 0.29; a preview at 0.1 goes further.
    [6000, 4800, 0.1, 0.1],
    [1080, 1350, 0.5, 0.5],
    // An output finer than the budget's plane keeps the budget.
    [6000, 4800, 0.9, backgroundPlane(6000, 4800).scale],
  ])('a %i x %i canvas shown at %f is rendered at %f', (width, height, outputScale, expected) => {
    const plane = backgroundPlane(width, height, BACKGROUND_SIGMA, FULL_SCALE_PLANE_PIXELS, outputScale);
    expect(plane.scale).toBeCloseTo(expected, 12);
    expect(plane.sigma).toBeCloseTo(BACKGROUND_SIGMA * expected, 12);
    expect(plane.margin).toBe(120);
    expect(plane.width).toBe(Math.ceil((width + 240) * expected));
  });
});

describe('previewPlaneScale', () => {
  it.each([
    ['a photo shown at its own size: half', 1, 0.5],
    ['a 24 MP photo in the default window: half, the blur 2.2 plane pixels wide', 0.108, 0.054],
    ['smaller: no coarser than a blur of 2 plane pixels', 0.06, 0.05],
    ['smaller still: never finer than the output', 0.04, 0.04],
  ])('%s', (_case, outputScale, planeScale) => {
    expect(previewPlaneScale(outputScale)).toBeCloseTo(planeScale, 12);
  });
});

describe('pixelSizeLabel', () => {
  it.each([
    [6000, 4800, '6000 x 4800 px'],
    [40, 32, '40 x 32 px'],
  ])('%i x %i reads "%s"', (width, height, label) => {
    expect(pixelSizeLabel(width, height)).toBe(label);
  });
});
