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
