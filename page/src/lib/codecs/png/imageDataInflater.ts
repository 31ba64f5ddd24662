// A PNG's zlib stream inflated by the web view's own DecompressionStream as its pieces come,
// every inflated piece handed on at once, so that the inflated image is never whole in memory.

// Inflated bytes that one write aims at: the stream inflates each write into one piece of its
// own, however large, so writes are cut to the compression ratio seen so far. Small pieces (a
// file's IDAT chunks are often 8 KiB) are joined first: every write costs the stream a good deal
// beside the inflating itself.
const INFLATED_PER_WRITE = 1 << 20;
const MIN_WRITE = 1 << 10;
const FIRST_WRITE = 1 << 16;

export class ImageDataInflater {
  private readonly stream = new DecompressionStream('deflate');
  private readonly writer: WritableStreamDefaultWriter<BufferSource>;
  private readonly drained: Promise<boolean>;
  // Bytes gathered for the next write.
  private gathered: Uint8Array<ArrayBuffer> | null = null;
  private gatheredLength = 0;
  private written = 0;
  private inflated = 0;
  private failed = false;

  // `take` gets each inflated piece and says whether to go on.
  constructor(private readonly take: (piece: Uint8Array) => boolean) {
    this.writer = this.stream.writable.getWriter();
    this.drained = this.drain();
  }

  // Takes the next piece of the zlib stream; false once the stream has failed. A piece that
  // only joins the bytes gathered for the next write is taken at once, without a promise.
  write(piece: Uint8Array<ArrayBuffer>): boolean | Promise<boolean> {
    const gathered = this.gathered;
    if (gathered && this.gatheredLength + piece.length < gathered.length) {
      gathered.set(piece, this.gatheredLength);
      this.gatheredLength += piece.length;
      return !this.failed;
    }
    return this.writeAll(piece);
  }

  // Whether the stream ended complete and valid, and every inflated piece was taken.
  async finish(): Promise<boolean> {
    try {
      await this.sendGathered();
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

  private async writeAll(piece: Uint8Array<ArrayBuffer>): Promise<boolean> {
    for (let at = 0; at < piece.length && !this.failed; ) {
      const size = this.writeSize();
      if (!this.gathered && piece.length - at >= size) {
        await this.send(piece.subarray(at, at + size));
        at += size;
        continue;
      }
      this.gathered ??= new Uint8Array(size);
      const take = Math.min(this.gathered.length - this.gatheredLength, piece.length - at);
      this.gathered.set(piece.subarray(at, at + take), this.gatheredLength);
      this.gatheredLength += take;
      at += take;
      if (this.gatheredLength === this.gathered.length) await this.sendGathered();
    }
    return !this.failed;
  }

  private writeSize(): number {
    if (!this.inflated) return FIRST_WRITE;
    const size = Math.round((INFLATED_PER_WRITE * this.written) / this.inflated);
    return Math.min(INFLATED_PER_WRITE, Math.max(MIN_WRITE, size));
  }

  private async sendGathered(): Promise<void> {
    if (!this.gathered) return;
    const bytes = this.gathered.subarray(0, this.gatheredLength);
    this.gathered = null;
    this.gatheredLength = 0;
    await this.send(bytes);
  }

  private async send(bytes: Uint8Array<ArrayBuffer>): Promise<void> {
    try {
      await this.writer.ready;
    } catch {
      this.failed = true;
      return;
    }
    // Failures show in `drained`; the write's own promise would only repeat them.
    this.writer.write(bytes).catch(() => {});
    this.written += bytes.length;
  }

  // Broken data makes `take` say no; a failure that the data does not explain (no memory for the
  // WebAssembly module, say) is worth a word.
  private taken(piece: Uint8Array): boolean {
    try {
      return this.take(piece);
    } catch (error) {
      console.warn('Reducing the PNG failed; it will be decoded whole:', error);
      return false;
    }
  }

  private async drain(): Promise<boolean> {
    const reader = this.stream.readable.getReader();
    try {
      for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
        this.inflated += piece.value.length;
        if (!this.taken(piece.value)) {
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
