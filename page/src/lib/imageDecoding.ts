// Decoding an image file in a worker, from the object URL the page made for it.

async function fetchBlob(url: string): Promise<Blob> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.blob();
}

// The decoded image, turned upright by its orientation tag as the web view shows images.
// Fails with "Image load failed" when the file cannot be read or decoded.
export async function decodeImageUrl(url: string): Promise<ImageBitmap> {
  try {
    return await createImageBitmap(await fetchBlob(url), { imageOrientation: 'from-image' });
  } catch {
    throw new Error('Image load failed');
  }
}
