// Failure paths of the image operations that the test DOM can reach: it decodes no image files
// and has no 2D canvas, so the object URL is pointed at a data URL (which it sizes) or at an
// address that cannot load.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { generateThumbnail, getAverageColor, processImage } from '../src/lib/pipeline/imageProcessor';
import { withImageFile } from '../src/lib/pixels/imageLoading';
import { DEFAULT_PROCESSING_OPTIONS } from '../src/lib/store/processingOptions';

const ONE_PIXEL_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';
const UNLOADABLE = 'http://[not-an-address';

function objectUrlsPointingAt(url: string) {
  const create = vi.spyOn(URL, 'createObjectURL').mockReturnValue(url);
  const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
  return { create, revoke };
}

const file = new File([new Uint8Array([1, 2, 3])], 'photo.png', { type: 'image/png' });

afterEach(() => {
  vi.restoreAllMocks();
});

describe('object URL of a decoded file', () => {
  it.each([
    ['processImage', () => processImage(file, { ...DEFAULT_PROCESSING_OPTIONS })],
    ['generateThumbnail', () => generateThumbnail(file)],
  ])('%s fails with "Image load failed" and revokes the URL once', async (_name, run) => {
    const { create, revoke } = objectUrlsPointingAt(UNLOADABLE);
    await expect(run()).rejects.toThrow(new Error('Image load failed'));
    expect(create).toHaveBeenCalledWith(file);
    expect(revoke).toHaveBeenCalledTimes(1);
    expect(revoke).toHaveBeenCalledWith(UNLOADABLE);
  });

  it.each([
    ['processImage', () => processImage(file, { ...DEFAULT_PROCESSING_OPTIONS }), 'Could not get 2d context'],
    ['generateThumbnail', () => generateThumbnail(file), 'Canvas context failed'],
  ])('%s without a 2D context fails with its message and revokes the URL once', async (_name, run, message) => {
    const { revoke } = objectUrlsPointingAt(ONE_PIXEL_PNG);
    await expect(run()).rejects.toThrow(new Error(message));
    expect(revoke).toHaveBeenCalledTimes(1);
    expect(revoke).toHaveBeenCalledWith(ONE_PIXEL_PNG);
  });

  it('is revoked once after the work has finished, and once when the work fails', async () => {
    const { revoke } = objectUrlsPointingAt(ONE_PIXEL_PNG);
    const size = await withImageFile(file, (image) => {
      expect(revoke).not.toHaveBeenCalled();
      return [image.naturalWidth, image.naturalHeight];
    });
    expect(size).toEqual([1, 1]);
    expect(revoke).toHaveBeenCalledTimes(1);

    await expect(
      withImageFile(file, () => {
        throw new Error('drawing failed');
      }),
    ).rejects.toThrow('drawing failed');
    expect(revoke).toHaveBeenCalledTimes(2);
  });
});

describe('getAverageColor fallbacks', () => {
  it('gives black for an image without pixels', () => {
    const image = new Image();
    expect(getAverageColor(image)).toBe('#000000');
  });

  it('gives black when no 2D context can be had', () => {
    const image = new Image();
    image.src = ONE_PIXEL_PNG;
    expect(image.naturalWidth).toBe(1);
    expect(getAverageColor(image)).toBe('#000000');
  });
});
