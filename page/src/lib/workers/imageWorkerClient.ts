// The page's side of the image workers: one image worker that frames and makes thumbnails,
// and stripe workers (one fewer than the processor's cores, at most 3) that code PNG stripes
// beside it. Started with the page (or on first use) and kept, so that their compiled code
// stays warm; a worker that dies is replaced at the next request.
import type { ProcessingOptions } from '../store/processingOptions';
import type { ImageReply, ImageRequest, StripePortsMessage } from './workerMessages';

const MAX_STRIPES = 4;

type RequestBody = { kind: 'frame'; url: string; options: ProcessingOptions } | { kind: 'thumbnail'; url: string };

// Whether this page can frame in workers (it needs offscreen canvases and decoding there).
export function imageWorkersAvailable(): boolean {
  return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined' && typeof createImageBitmap !== 'undefined';
}

class ImageWorkers {
  private readonly pending = new Map<number, { resolve(reply: ImageReply): void; reject(error: Error): void }>();
  private nextId = 1;
  // No longer takes requests (a worker failed).
  broken = false;

  constructor(
    private readonly imageWorker: Worker,
    private readonly stripeWorkers: Worker[],
  ) {
    imageWorker.onmessage = (event) => this.settle(event.data as ImageReply);
    for (const worker of [imageWorker, ...stripeWorkers]) {
      worker.onerror = (event) => this.fail(new Error(`Image worker failed: ${event.message}`));
    }
    const ports = stripeWorkers.map((worker) => {
      const channel = new MessageChannel();
      worker.postMessage({ port: channel.port2 }, [channel.port2]);
      return channel.port1;
    });
    const connect: StripePortsMessage = { kind: 'stripe-ports', ports };
    imageWorker.postMessage(connect, ports);
  }

  private settle(reply: ImageReply): void {
    const waiting = this.pending.get(reply.id);
    if (!waiting) return;
    this.pending.delete(reply.id);
    waiting.resolve(reply);
  }

  private fail(error: Error): void {
    this.broken = true;
    for (const worker of [this.imageWorker, ...this.stripeWorkers]) worker.terminate();
    for (const waiting of this.pending.values()) waiting.reject(error);
    this.pending.clear();
  }

  request(body: RequestBody): Promise<ImageReply> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      const message: ImageRequest = { ...body, id };
      this.imageWorker.postMessage(message);
    });
  }
}

let workers: Promise<ImageWorkers> | null = null;

async function startWorkers(): Promise<ImageWorkers> {
  const [{ default: ImageWorker }, { default: StripeWorker }] = await Promise.all([
    import('./imageWorker?worker&inline'),
    import('./stripeWorker?worker&inline'),
  ]);
  const cores = navigator.hardwareConcurrency || 2;
  const stripeWorkers = Math.max(0, Math.min(MAX_STRIPES, cores) - 1);
  return new ImageWorkers(new ImageWorker(), Array.from({ length: stripeWorkers }, () => new StripeWorker()));
}

async function imageWorkers(): Promise<ImageWorkers> {
  if (workers) {
    const current = await workers.catch(() => null);
    if (current && !current.broken) return current;
  }
  workers = startWorkers();
  return workers;
}

// Starts the workers ahead of the first request, so that it does not wait for them.
export function startImageWorkers(): void {
  if (imageWorkersAvailable()) void imageWorkers().catch(() => undefined);
}

// Sends a request about `file` through an object URL that is revoked once the worker is done.
async function requestAbout(file: Blob, body: (url: string) => RequestBody): Promise<ImageReply & { ok: true }> {
  const url = URL.createObjectURL(file);
  try {
    const reply = await (await imageWorkers()).request(body(url));
    if (!reply.ok) throw new Error(reply.message);
    return reply;
  } finally {
    URL.revokeObjectURL(url);
  }
}

export async function frameInWorker(file: Blob, options: ProcessingOptions): Promise<Uint8Array> {
  const reply = await requestAbout(file, (url) => ({ kind: 'frame', url, options: { ...options } }));
  return reply.png!;
}

export async function thumbnailInWorker(file: Blob): Promise<string> {
  const reply = await requestAbout(file, (url) => ({ kind: 'thumbnail', url }));
  return reply.thumbnail!;
}
