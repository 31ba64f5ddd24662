// PNG encoding of framed pixels spread over threads: the image worker codes the top stripe
// and each stripe worker one more, at the same time; the pieces are joined into one file.
import { releaseBuffer } from '../memory/bufferRelease';
import { pngFile } from '../codecs/png/pngFile';
import { encodeStripe, type StripePart } from '../codecs/png/pngStripe';
import type { StripeReply, StripeRequest, StripeWarmUp } from './workerMessages';

// Rows of un-premultiplied RGBA pixels, as getImageData gives them.
export interface PixelStripe {
  data: Uint8ClampedArray;
  height: number;
}

type Pending = Map<number, { resolve(part: StripePart): void; reject(error: Error): void }>;

// One stripe worker, reached through a message port.
class StripeChannel {
  private readonly pending: Pending = new Map();
  private nextId = 1;

  constructor(private readonly port: MessagePort) {
    port.onmessage = (event) => this.settle(event.data as StripeReply);
  }

  private settle(reply: StripeReply): void {
    const waiting = this.pending.get(reply.id);
    if (!waiting) return;
    this.pending.delete(reply.id);
    if (reply.ok) waiting.resolve(reply.part);
    else waiting.reject(new Error(reply.message));
  }

  warmUp(): void {
    const message: StripeWarmUp = { kind: 'warm-up' };
    this.port.postMessage(message);
  }

  // Hands the stripe's pixels over (they are no longer usable here) and waits for its piece.
  encode(request: Omit<StripeRequest, 'id'>): Promise<StripePart> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.port.postMessage({ ...request, id }, [request.pixels.buffer]);
    });
  }
}

export class StripeEncoders {
  private channels: StripeChannel[] = [];

  connect(ports: MessagePort[]): void {
    this.channels = ports.map((port) => new StripeChannel(port));
  }

  // Lets every stripe worker warm up its coder.
  warmUp(): void {
    for (const channel of this.channels) channel.warmUp();
  }

  // How many stripes an image is best read in.
  get stripeCount(): number {
    return this.channels.length + 1;
  }

  // The PNG file of `stripes` (top to bottom, each a full-width run of rows). The pixels of
  // every stripe but the first are handed over to the stripe workers; the first stripe's and
  // the coded pieces are released as soon as they are used, so that the workers' memory does
  // not wait for their garbage collection.
  async encode(stripes: readonly PixelStripe[], width: number, height: number): Promise<Uint8Array> {
    // Each stripe's Average filter needs the row above it, taken before the pixels are handed over.
    const rowsAbove = stripes.map((_, index) =>
      index === 0 ? null : stripes[index - 1].data.slice((stripes[index - 1].height - 1) * width * 4),
    );
    const last = stripes.length - 1;
    const remote = stripes.slice(1).map((stripe, index) =>
      this.channels[index].encode({
        pixels: stripe.data,
        width,
        rows: stripe.height,
        above: rowsAbove[index + 1]!,
        last: index + 1 === last,
      }),
    );
    try {
      const top = stripes[0];
      const local = encodeStripe(top.data, width, top.height, null, { first: true, last: last === 0 });
      releaseBuffer(top.data.buffer);
      const parts = [local, ...(await Promise.all(remote))];
      const file = pngFile(width, height, parts);
      for (const part of parts) releaseBuffer(part.bytes.buffer);
      return file;
    } finally {
      await Promise.allSettled(remote);
    }
  }
}
