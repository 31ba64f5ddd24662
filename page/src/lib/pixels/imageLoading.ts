// Decoding an image file through an object URL that is revoked exactly once.

export interface LoadedImage {
  image: HTMLImageElement;
  // Revokes the object URL; later calls do nothing.
  release(): void;
}

function decode(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Image load failed'));
    image.src = url;
  });
}

// Fails with "Image load failed" (the URL already revoked) when the file is not an image.
export async function loadImageFile(file: Blob): Promise<LoadedImage> {
  const url = URL.createObjectURL(file);
  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    URL.revokeObjectURL(url);
  };
  try {
    return { image: await decode(url), release };
  } catch {
    release();
    throw new Error('Image load failed');
  }
}

// Runs `work` on the decoded image and releases the URL on every path.
export async function withImageFile<T>(file: Blob, work: (image: HTMLImageElement) => Promise<T> | T): Promise<T> {
  const { image, release } = await loadImageFile(file);
  try {
    return await work(image);
  } finally {
    release();
  }
}

// The image as a bitmap of the size at which the page shows it when nothing sizes it, in a box
// as wide as the decoder's natural width: its own size; for an SVG that gives only its width or
// its height, the other from its view box; for an SVG without a size, its view box, or else 300
// by 150 as the decoder gives it. The decoder sizes and draws an SVG of one given side wrongly
// until it is laid out, so the bitmap is taken while the image is in the page, out of sight.
async function bitmapAsShown(image: HTMLImageElement): Promise<ImageBitmap> {
  const box = document.createElement('div');
  box.style.cssText = `position: fixed; left: 0; top: 0; width: ${image.naturalWidth}px; visibility: hidden; pointer-events: none;`;
  image.style.cssText = 'display: block; width: auto; height: auto; max-width: none; max-height: none;';
  box.append(image);
  document.body.append(box);
  try {
    const options = { resizeWidth: image.offsetWidth, resizeHeight: image.offsetHeight, resizeQuality: 'high' } as const;
    return await createImageBitmap(image, options);
  } catch {
    throw new Error('Image load failed');
  } finally {
    box.remove();
  }
}

// The file decoded by the page's own image decoder, which reads formats (SVG) that decoding in
// a worker does not. Fails with "Image load failed" when the file is not an image.
export function decodeOnPage(file: Blob): Promise<ImageBitmap> {
  return withImageFile(file, bitmapAsShown);
}
