// Reading a photo's file in the image worker as it arrives, its JPEG block averages decoded
// along when `wanted` says they will do (see JpegEighthReader).
import { JpegEighthReader } from '../codecs/jpeg/jpegEighthImage';
import type { JpegHeader } from '../codecs/jpeg/jpegHeader';

// Every failure to read is "Image load failed"; an abort of `signal` stays an abort.
export async function readPhotoFile(url: string, wanted: (header: JpegHeader) => boolean, signal?: AbortSignal): Promise<JpegEighthReader> {
  try {
    const response = await fetch(url, { signal });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const reader = new JpegEighthReader(wanted, Number(response.headers.get('content-length')) || 0);
    if (!response.body) {
      reader.add(new Uint8Array(await response.arrayBuffer()));
      return reader;
    }
    const pieces = response.body.getReader();
    for (let piece = await pieces.read(); !piece.done; piece = await pieces.read()) reader.add(piece.value);
    return reader;
  } catch (error) {
    if (signal?.aborted) throw signal.reason;
    throw new Error('Image load failed');
  }
}
