// Reading a photo's file in the image worker as it arrives, its JPEG block averages decoded
// along when `wanted` says they will do (see JpegEighthReader). The pieces of a file already in
// memory come one after the other without a break: the reading makes breaks of its own, so that
// other jobs, and the cancelling of this one, are heard meanwhile.
import { JpegEighthReader } from '../codecs/jpeg/jpegEighthImage';
import type { JpegHeader } from '../codecs/jpeg/jpegHeader';

// The longest stretch of reading without a break.
const BREAK_AFTER_MS = 8;

// Settles after the tasks waiting now have run (a message to itself: timers would be delayed
// once nested).
function taskBreak(): Promise<void> {
  return new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      resolve();
    };
    port2.postMessage(null);
  });
}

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
    let since = performance.now();
    for (let piece = await pieces.read(); !piece.done; piece = await pieces.read()) {
      reader.add(piece.value);
      if (performance.now() - since < BREAK_AFTER_MS) continue;
      await taskBreak();
      signal?.throwIfAborted();
      since = performance.now();
    }
    return reader;
  } catch (error) {
    if (signal?.aborted) throw signal.reason;
    throw new Error('Image load failed');
  }
}
