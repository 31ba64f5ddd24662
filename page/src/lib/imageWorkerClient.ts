// The page's side of the image workers: one image worker that frames and makes thumbnails,
// and stripe workers (one fewer than the processor's cores, at most 3) that code PNG stripes
// beside it. Started with the page (or on first use) and kept, so that their compiled code
// stays warm; a worker that dies is replaced at the next request.
import type { ProcessingOptions } from './processingOptions';
import type { ImageReply, ImageRequest, ImageSource, StripePortsMessage } from './workerMessages';

const MAX_STRIPES = 4;

type RequestBody =
  | { kind: 'frame'; source: ImageSource; options: ProcessingOptions }
  | { kind: 'thumbnail'; source: ImageSource };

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
      try {
        this.imageWorker.postMessage(message, 'bitmap' in body.source ? [body.source.bitmap] : []);
      } catch (error) {
        this.pending.delete(id);
        reject(error);
      }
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

async function request(body: RequestBody): Promise<ImageReply & { ok: true }> {
  const reply = await (await imageWorkers()).request(body);
  if (!reply.ok) throw new Error(reply.message);
  return reply;
}

// Sends a request about `image`: a file through an object URL that is revoked once the worker is
// done, a decoded image by handing it over. An image whose pixels the page may not read (an SVG
// that draws web content) cannot be handed over: it fails as an image that does not load.
async function requestAbout(image: Blob | ImageBitmap, body: (source: ImageSource) => RequestBody): Promise<ImageReply & { ok: true }> {
  if (image instanceof Blob) {
    const url = URL.createObjectURL(image);
    try {
      return await request(body({ url }));
    } finally {
      URL.revokeObjectURL(url);
    }
  }
  return request(body({ bitmap: image })).catch((error) => {
    image.close();
    if (error instanceof DOMException && error.name === 'DataCloneError') throw new Error('Image load failed');
    throw error;
  });
}

// A decoded image is handed over to the worker and no longer usable here.
export async function frameInWorker(image: Blob | ImageBitmap, options: ProcessingOptions): Promise<Uint8Array> {
  const reply = await requestAbout(image, (source) => ({ kind: 'frame', source, options: { ...options } }));
  return reply.png!;
}

export async function thumbnailInWorker(image: Blob | ImageBitmap): Promise<string> {
  const reply = await requestAbout(image, (source) => ({ kind: 'thumbnail', source }));
  return reply.thumbnail!;
}
