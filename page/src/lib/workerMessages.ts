// The messages between the page and its image workers.
import type { ProcessingOptions } from './processingOptions';
import type { StripePart } from './pngStripe';

// What a request is about: a file, as an object URL of the page's (same origin) that the worker
// reads and decodes; or an image the page decoded itself, in a format that the worker's decoder
// does not read (SVG).
export type ImageSource = { url: string } | { bitmap: ImageBitmap };

// The page asks the image worker to frame an image or make its thumbnail.
export type ImageRequest =
  | { id: number; kind: 'frame'; source: ImageSource; options: ProcessingOptions }
  | { id: number; kind: 'thumbnail'; source: ImageSource };

export type ImageReply =
  | { id: number; ok: true; png?: Uint8Array; thumbnail?: string }
  | { id: number; ok: false; message: string };

// Sent once to the image worker: one port to each stripe worker.
export interface StripePortsMessage {
  kind: 'stripe-ports';
  ports: MessagePort[];
}

// Between the image worker and a stripe worker (over a message port).
export interface StripeRequest {
  id: number;
  pixels: Uint8ClampedArray;
  width: number;
  rows: number;
  // The image row just above the stripe.
  above: Uint8ClampedArray;
  // Whether the stripe is the image's last, which ends the zlib stream.
  last: boolean;
}

// Asks a stripe worker to warm up its coder (see encoderWarmUp).
export interface StripeWarmUp {
  kind: 'warm-up';
}

export type StripeReply = { id: number; ok: true; part: StripePart } | { id: number; ok: false; message: string };

// What a worker's global scope offers that the page's does not.
export interface WorkerScope {
  onmessage: ((event: MessageEvent) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
}

export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
