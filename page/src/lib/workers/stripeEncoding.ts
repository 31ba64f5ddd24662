// PNG encoding of framed pixels spread over threads: the image worker codes the top stripe
// and each stripe worker one more, at the same time; the pieces are joined into one file.
import { pngFile } from '../codecs/png/pngFile';
import { encodeStripe } from '../codecs/png/pngStripe';
import { releaseBuffer } from '../memory/bufferRelease';
import { WorkerChannel } from './channel';
import type { StripeJobs, StripeRequest } from './workerJobs';

// Rows of un-premultiplied RGBA pixels, as getImageData gives them.
export interface PixelStripe {
  data: Uint8ClampedArray;
  height: number;
}

export class StripeEncoders {
  private channels: WorkerChannel<StripeJobs>[] = [];

  connect(ports: MessagePort[]): void {
    this.channels = ports.map((port) => new WorkerChannel<StripeJobs>(port));
  }

  // Lets every stripe worker warm up its coder.
  warmUp(): void {
    for (const channel of this.channels) channel.notify('warm-up', undefined);
  }

  // How many stripes an image is best read in.
  get stripeCount(): number {
    return this.channels.length + 1;
  }

  // The PNG file of `stripes` (top to bottom, each a full-width run of rows). The pixels of
  // every stripe but the first are handed over to the stripe workers; the first stripe's and
  // the coded pieces are released as soon as they are used, so that the workers' memory does
  // not wait for their garbage collection. An abort of `signal` cancels the stripes' jobs.
  async encode(stripes: readonly PixelStripe[], width: number, height: number, signal?: AbortSignal): Promise<Uint8Array> {
    // Each stripe's Average filter needs the row above it, taken before the pixels are handed over.
    const rowsAbove = stripes.map((_, index) =>
      index === 0 ? null : stripes[index - 1].data.slice((stripes[index - 1].height - 1) * width * 4),
    );
    const last = stripes.length - 1;
    const remote = stripes.slice(1).map((stripe, index) => {
      const request: StripeRequest = { pixels: stripe.data, width, rows: stripe.height, above: rowsAbove[index + 1]!, last: index + 1 === last };
      return this.channels[index].call('stripe', request, { transfer: [stripe.data.buffer], signal });
    });
    try {
      const top = stripes[0];
      const local = encodeStripe(top.data, width, top.height, null, { first: true, last: last === 0 });
      releaseBuffer(top.data.buffer);
      signal?.throwIfAborted();
      const parts = [local, ...(await Promise.all(remote))];
      const file = pngFile(width, height, parts);
      for (const part of parts) releaseBuffer(part.bytes.buffer);
      return file;
    } finally {
      await Promise.allSettled(remote);
    }
  }
}
