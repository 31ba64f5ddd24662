// Reading a photo's file in the image worker as it arrives, each piece handed to a reader that
// decodes along (JPEG block averages, see JpegEighthReader; a PNG reduced, see
// ReducedPngReader) and waited for. The pieces of a file already in memory come one after the
// other without a break: a reading that can be cancelled makes breaks of its own, so that the
// cancel, and other jobs, are heard meanwhile.

export interface PieceReader {
  add(piece: Uint8Array<ArrayBuffer>): void | Promise<void>;
}

// The longest stretch of reading without a break: a cancel waits at most this long.
const BREAK_AFTER_MS = 25;

// Settles after the tasks waiting now have run. (A message to a port of one's own would not be
// delayed as timers are once nested, but in the web view it costs several milliseconds more.)
function taskBreak(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// The file read into the reader that `open` makes for its length (0 when unknown). Every failure
// to read is "Image load failed"; an abort of `signal` stays an abort.
export async function readPhotoFile<Reader extends PieceReader>(url: string, open: (expectedLength: number) => Reader, signal?: AbortSignal): Promise<Reader> {
  try {
    const response = await fetch(url, { signal });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const reader = open(Number(response.headers.get('content-length')) || 0);
    if (!response.body) {
      await reader.add(new Uint8Array(await response.arrayBuffer()));
      return reader;
    }
    const pieces = response.body.getReader();
    let since = performance.now();
    for (let piece = await pieces.read(); !piece.done; piece = await pieces.read()) {
      await reader.add(piece.value);
      if (!signal || performance.now() - since < BREAK_AFTER_MS) continue;
      await taskBreak();
      signal.throwIfAborted();
      since = performance.now();
    }
    return reader;
  } catch (error) {
    if (signal?.aborted) throw signal.reason;
    throw new Error('Image load failed');
  }
}
