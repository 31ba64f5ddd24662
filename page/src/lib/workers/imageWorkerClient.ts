// The page's side of the image workers: one image worker that decodes, frames and makes
// thumbnails, and stripe workers (one per core, at most 4) that code the PNG stripes it reads. Started with the page (or on first use) and kept, so that their compiled code
// stays warm; a worker that dies is replaced at the next request.
import type { ProcessingOptions } from '../store/processingOptions';
import { WorkerChannel } from './channel';
import type { ImageSource, ImageWorkerJobs, PreviewFrame, PreviewRequest, StripeWorkerJobs } from './workerJobs';

const MAX_STRIPE_WORKERS = 4;

// Whether this page can frame in workers (it needs offscreen canvases and decoding there).
export function imageWorkersAvailable(): boolean {
  return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined' && typeof createImageBitmap !== 'undefined';
}

class ImageWorkers {
  readonly channel: WorkerChannel<ImageWorkerJobs>;
  // No longer takes requests (a worker failed).
  broken = false;

  constructor(
    private readonly imageWorker: Worker,
    private readonly stripeWorkers: Worker[],
  ) {
    this.channel = new WorkerChannel(imageWorker);
    for (const worker of [imageWorker, ...stripeWorkers]) {
      worker.onerror = (event) => this.fail(new Error(`Image worker failed: ${event.message}`));
    }
    const ports = stripeWorkers.map((worker) => {
      const { port1, port2 } = new MessageChannel();
      new WorkerChannel<StripeWorkerJobs>(worker).notify('serve', { port: port2 }, [port2]);
      return port1;
    });
    this.channel.notify('stripe-ports', { ports }, ports);
  }

  // Terminates every worker at once and rejects what waits for them; the next request starts
  // new ones.
  fail(error: Error): void {
    this.broken = true;
    for (const worker of [this.imageWorker, ...this.stripeWorkers]) worker.terminate();
    this.channel.fail(error);
  }
}

let workers: Promise<ImageWorkers> | null = null;

async function startWorkers(): Promise<ImageWorkers> {
  const [{ default: ImageWorker }, { default: StripeWorker }] = await Promise.all([
    import('./imageWorker?worker&inline'),
    import('./stripeWorker?worker&inline'),
  ]);
  const cores = navigator.hardwareConcurrency || 2;
  const stripeWorkers = Math.max(1, Math.min(MAX_STRIPE_WORKERS, cores));
  return new ImageWorkers(new ImageWorker(), Array.from({ length: stripeWorkers }, () => new StripeWorker()));
}

async function runningWorkers(): Promise<ImageWorkers> {
  if (workers) {
    const current = await workers.catch(() => null);
    if (current && !current.broken) return current;
  }
  workers = startWorkers();
  return workers;
}

async function imageWorkerChannel(): Promise<WorkerChannel<ImageWorkerJobs>> {
  return (await runningWorkers()).channel;
}

// Starts the workers ahead of the first request, so that it does not wait for them.
export function startImageWorkers(): void {
  if (imageWorkersAvailable()) void imageWorkerChannel().catch(() => undefined);
}

// Runs `work` on an object URL of `file` that is revoked once the worker is done.
async function withObjectUrl<T>(file: Blob, work: (url: string) => Promise<T>): Promise<T> {
  const url = URL.createObjectURL(file);
  try {
    return await work(url);
  } finally {
    URL.revokeObjectURL(url);
  }
}

// Sends a job about `image`: a file through an object URL, a decoded image by handing it over.
// An image whose pixels the page may not read (an SVG that draws web content) cannot be handed
// over: it fails as an image that does not load.
async function callAbout<T>(image: Blob | ImageBitmap, call: (source: ImageSource, transfer: Transferable[]) => Promise<T>): Promise<T> {
  if (image instanceof Blob) return withObjectUrl(image, (url) => call({ url }, []));
  try {
    return await call({ bitmap: image }, [image]);
  } catch (error) {
    image.close();
    if (error instanceof DOMException && error.name === 'DataCloneError') throw new Error('Image load failed');
    throw error;
  }
}

// A decoded image is handed over to the worker and no longer usable here. A stripe is coded in
// one synchronous step that no message interrupts, so a cancelled framing stops the workers
// themselves and starts fresh ones for whatever comes next.
export function frameInWorker(image: Blob | ImageBitmap, options: ProcessingOptions, signal?: AbortSignal): Promise<Uint8Array> {
  return callAbout(image, async (source, transfer) => {
    const current = await runningWorkers();
    const framed = current.channel.call('frame', { source, options: { ...options } }, { transfer, signal });
    const stop = () => {
      current.fail(new Error('Image workers stopped: the framing was cancelled'));
      startImageWorkers();
    };
    signal?.addEventListener('abort', stop, { once: true });
    try {
      return await framed;
    } finally {
      signal?.removeEventListener('abort', stop);
    }
  });
}

export function thumbnailInWorker(image: Blob | ImageBitmap, signal?: AbortSignal): Promise<string> {
  return callAbout(image, async (source, transfer) => (await imageWorkerChannel()).call('thumbnail', { source }, { transfer, signal }));
}

// Previews (see workerPreview). A decoded image is handed over to the worker.
export function previewStandInInWorker(request: PreviewRequest, file: Blob, thumbnail: string, signal: AbortSignal): Promise<PreviewFrame | null> {
  return withObjectUrl(file, async (url) => (await imageWorkerChannel()).call('preview-stand-in', { ...request, url, thumbnail }, { signal }));
}

export function previewPhotoInWorker(request: PreviewRequest, image: Blob | ImageBitmap, signal: AbortSignal): Promise<PreviewFrame> {
  return callAbout(image, async (source, transfer) => (await imageWorkerChannel()).call('preview-photo', { ...request, source }, { transfer, signal }));
}

export async function previewFrameInWorker(request: PreviewRequest, signal: AbortSignal): Promise<PreviewFrame | null> {
  return (await imageWorkerChannel()).call('preview-frame', request, { signal });
}
