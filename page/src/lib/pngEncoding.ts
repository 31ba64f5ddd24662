// Turns a canvas into the bytes of a PNG file.

export async function encodeCanvasAsPng(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  const blob = await new Promise<Blob | null>((resolve) => {
    try {
      canvas.toBlob(resolve, 'image/png');
    } catch {
      resolve(null);
    }
  });
  if (!blob) throw new Error('Canvas to blob failed');
  return new Uint8Array(await blob.arrayBuffer());
}
