// A PNG's zlib stream inflated by the web view's own DecompressionStream as its pieces come,
// every inflated piece handed on at once, so that the inflated image is never whole in memory.

// Inflated bytes that one write aims at: the stream inflates each write into one piece of its
// own, however large, so the written pieces are cut to the compression ratio seen so far.
const INFLATED_PER_WRITE = 1 << 20;
const MIN_WRITE = 1 << 10;
const FIRST_WRITE = 1 << 16;

export class ImageDataInflater {
  private readonly stream = new DecompressionStream('deflate');
  private readonly writer: WritableStreamDefaultWriter<BufferSource>;
  private readonly drained: Promise<boolean>;
  private written = 0;
  private inflated = 0;
  private failed = false;

  // `take` gets each inflated piece and says whether to go on.
  constructor(private readonly take: (piece: Uint8Array) => boolean) {
    this.writer = this.stream.writable.getWriter();
    this.drained = this.drain();
  }

  // Writes the next piece of the zlib stream; throws once the stream has failed.
  async write(piece: Uint8Array<ArrayBuffer>): Promise<void> {
    for (let at = 0; at < piece.length; ) {
      await this.writer.ready;
      const size = this.inflated ? Math.round((INFLATED_PER_WRITE * this.written) / this.inflated) : FIRST_WRITE;
      const part = piece.subarray(at, at + Math.min(INFLATED_PER_WRITE, Math.max(MIN_WRITE, size)));
      // Failures show in `drained`; the write's own promise would only repeat them.
      this.writer.write(part).catch(() => {});
      this.written += part.length;
      at += part.length;
    }
  }

  // Whether the stream ended complete and valid, and every inflated piece was taken.
  async finish(): Promise<boolean> {
    try {
      await this.writer.close();
    } catch {
      return false;
    }
    return (await this.drained) && !this.failed;
  }

  // Stops inflating, the stream unfinished.
  abandon(): void {
    this.writer.abort().catch(() => {});
  }

  private async drain(): Promise<boolean> {
    const reader = this.stream.readable.getReader();
    try {
      for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
        this.inflated += piece.value.length;
        if (!this.take(piece.value)) {
          this.failed = true;
          await reader.cancel();
          return false;
        }
      }
      return true;
    } catch {
      this.failed = true;
      return false;
    }
  }
}
