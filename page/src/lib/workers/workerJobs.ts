// The jobs that the page's workers offer (see channel).
import type { StripePart } from '../codecs/png/pngStripe';
import type { ProcessingOptions } from '../store/processingOptions';
import type { Job } from './channel';

// What a frame or thumbnail job is about: a file, as an object URL of the page's (same origin)
// that the worker reads and decodes; or an image the page decoded itself, in a format that the
// worker's decoder does not read (SVG), handed over with the job.
export type ImageSource = { url: string } | { bitmap: ImageBitmap };

// The image worker frames an image or makes its thumbnail. It is sent the ports of the stripe
// workers once, before any other job.
export type ImageWorkerJobs = {
  'stripe-ports': Job<{ ports: MessagePort[] }, void>;
  frame: Job<{ source: ImageSource; options: ProcessingOptions }, Uint8Array>;
  thumbnail: Job<{ source: ImageSource }, string>;
};

// A stripe worker is given the port on which the image worker reaches it.
export type StripeWorkerJobs = {
  serve: Job<{ port: MessagePort }, void>;
};

// Between the image worker and a stripe worker (over that port).
export interface StripeRequest {
  pixels: Uint8ClampedArray;
  width: number;
  rows: number;
  // The image row just above the stripe.
  above: Uint8ClampedArray;
  // Whether the stripe is the image's last, which ends the zlib stream.
  last: boolean;
}

export type StripeJobs = {
  stripe: Job<StripeRequest, StripePart>;
  // Warms up the stripe worker's coder (see encoderWarmUp).
  'warm-up': Job<void, void>;
};
