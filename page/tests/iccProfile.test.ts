import { describe, expect, it } from 'vitest';
import { isSrgbProfile } from '../src/lib/codecs/jpeg/iccProfile';
import { DISPLAY_P3_D50, iccProfile, sampledCurve, srgbParametricCurve, srgbToLinear } from './iccProfiles';

describe('isSrgbProfile', () => {
  it.each([
    ['sRGB with a parametric curve of type 3', iccProfile({ curve: srgbParametricCurve(3) }), true],
    ['sRGB with a parametric curve of type 4', iccProfile({ curve: srgbParametricCurve(4) }), true],
    ['sRGB with a sampled curve of 1024 entries', iccProfile({ curve: sampledCurve(1024, srgbToLinear) }), true],
    ['Display P3 primaries with the sRGB curve', iccProfile({ colorants: DISPLAY_P3_D50 }), false],
    ['sRGB primaries with a pure 2.2 power curve', iccProfile({ curve: sampledCurve(1024, (x) => x ** 2.2) }), false],
    ['sRGB primaries with a linear curve', iccProfile({ curve: sampledCurve(2, (x) => x) }), false],
    ['sRGB matrix beside lookup tables', iccProfile({ extraTags: ['A2B0'] }), false],
    ['a grey profile', iccProfile({ colorSpace: 'GRAY' }), false],
    ['a profile cut short', iccProfile().subarray(0, 200), false],
    ['no profile at all', new Uint8Array(0), false],
  ])('%s: %s', (_case, profile, expected) => {
    expect(isSrgbProfile(profile)).toBe(expected);
  });
});
