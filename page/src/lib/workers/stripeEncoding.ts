// PNG coding of a framed image spread over the stripe workers. The image worker reads the
// framed pixels a stripe at a time (one piece of the coder each) and hands each stripe to the
// stripe worker with the fewest waiting, at most JOBS_PER_WORKER per worker: drawing runs a
// few stripes ahead of coding and no more, so the pixels in memory stay a few stripes however
// large the image. The pieces come back in order and are joined into one file.
import { pngFile } from '../codecs/png/pngFile';
import { pieceRows, type PngPiece } from '../codecs/png/pngStripe';
import { stripesOf, type PixelStripe } from '../framing/framedCanvas';
import { releaseBuffer } from '../memory/bufferRelease';
import { WorkerChannel } from './channel';
import { codeStripe } from './stripeService';
import type { StripeJobs, StripeRequest } from './workerJobs';

// Stripes given to one stripe worker and not yet answered, at most: one being coded and one
// waiting, so that the worker never idles while the next stripe is drawn.
export const JOBS_PER_WORKER = 2;

// The image to code: its size and its rows, read on demand.
export interface RowSource {
  width: number;
  height: number;
  // Rows [top, top + rows) as un-premultiplied RGBA, after the row above them when `withAbove`.
  readStripe(top: number, rows: number): PixelStripe;
  // Called once every row has been read.
  allRead(): void;
}

export class StripeEncoders {
  private channels: WorkerChannel<StripeJobs>[] = [];
  private waiting: number[] = [];
  private wakeUps: Array<() => void> = [];

  connect(ports: MessagePort[]): void {
    this.channels = ports.map((port) => new WorkerChannel<StripeJobs>(port));
    this.waiting = ports.map(() => 0);
  }

  // Lets every stripe worker warm up its coder.
  warmUp(): void {
    for (const channel of this.channels) channel.notify('warm-up', undefined);
  }

  // The PNG file of `source`. Each stripe's pixels are handed over to a stripe worker (or, with
  // none, coded here and released), and the coded pieces are released once joined, so that the
  // workers' memory does not wait for their garbage collection. An abort of `signal` cancels the
  // stripes' jobs.
  async encode(source: RowSource, signal?: AbortSignal): Promise<Uint8Array> {
    const { width, height } = source;
    const jobs: Array<Promise<PngPiece[]>> = [];
    try {
      for (const { top, rows } of stripesOf(height, pieceRows(width))) {
        signal?.throwIfAborted();
        const worker = this.channels.length > 0 ? await this.freeWorker() : -1;
        signal?.throwIfAborted();
        const { data, withAbove } = source.readStripe(top, rows);
        const request: StripeRequest = { pixels: data, width, rows, withAbove };
        jobs.push(worker < 0 ? Promise.resolve(codeHere(request)) : this.send(worker, request, signal));
      }
      source.allRead();
      const pieces = (await Promise.all(jobs)).flat();
      return pngFile(width, height, pieces, (piece) => releaseBuffer(piece.bytes.buffer));
    } finally {
      await Promise.allSettled(jobs);
    }
  }

  // The stripe worker with the fewest stripes waiting, once one has room for another.
  private async freeWorker(): Promise<number> {
    for (;;) {
      let best = -1;
      this.waiting.forEach((count, index) => {
        if (count < JOBS_PER_WORKER && (best < 0 || count < this.waiting[best])) best = index;
      });
      if (best >= 0) return best;
      await new Promise<void>((resolve) => this.wakeUps.push(resolve));
    }
  }

  private send(worker: number, request: StripeRequest, signal?: AbortSignal): Promise<PngPiece[]> {
    this.waiting[worker]++;
    return this.channels[worker].call('stripe', request, { transfer: [request.pixels.buffer], signal }).finally(() => {
      this.waiting[worker]--;
      for (const wakeUp of this.wakeUps.splice(0)) wakeUp();
    });
  }
}

function codeHere(request: StripeRequest): PngPiece[] {
  try {
    return codeStripe(request);
  } finally {
    releaseBuffer(request.pixels.buffer);
  }
}
