// The jobs that the page's workers offer (see channel).
import type { PngPiece } from '../codecs/png/pngStripe';
import type { ProcessingOptions } from '../store/processingOptions';
import type { Job } from './channel';

// What a frame or thumbnail job is about: a file, as an object URL of the page's (same origin)
// that the worker reads and decodes; or an image the page decoded itself, in a format that the
// worker's decoder does not read (SVG), handed over with the job.
export type ImageSource = { url: string } | { bitmap: ImageBitmap };

// A preview's size in output pixels.
export interface PreviewBox {
  width: number;
  height: number;
}

// A framed preview, and the size of the file that the export would write.
export interface PreviewFrame {
  image: ImageBitmap;
  width: number;
  height: number;
  // Framed from the photo itself, not from the thumbnail standing in for it.
  photo: boolean;
}

// What a preview is framed with.
export interface PreviewRequest {
  // The page's name for the file's photo, one per file.
  key: number;
  options: ProcessingOptions;
  box: PreviewBox;
}

// The image worker frames an image or makes its thumbnail. It is sent the ports of the stripe
// workers once, before any other job. Previews: the thumbnail stands in for the photo (the start
// of its file, at `url`, tells its size) until the photo has been read; each answers with the
// preview framed from it, and a preview is framed again from the best copy kept. A null answer:
// nothing (new) to frame from.
export type ImageWorkerJobs = {
  'stripe-ports': Job<{ ports: MessagePort[] }, void>;
  frame: Job<{ source: ImageSource; options: ProcessingOptions }, Uint8Array>;
  thumbnail: Job<{ source: ImageSource }, string>;
  'preview-stand-in': Job<PreviewRequest & { url: string; thumbnail: string }, PreviewFrame | null>;
  'preview-photo': Job<PreviewRequest & { source: ImageSource }, PreviewFrame>;
  'preview-frame': Job<PreviewRequest, PreviewFrame | null>;
};

// A stripe worker is given the port on which the image worker reaches it.
export type StripeWorkerJobs = {
  serve: Job<{ port: MessagePort }, void>;
};

// Between the image worker and a stripe worker (over that port).
export interface StripeRequest {
  // The row above the stripe when `withAbove` (every stripe but the image's first), then the
  // stripe's `rows` rows, un-premultiplied RGBA.
  pixels: Uint8ClampedArray;
  width: number;
  rows: number;
  withAbove: boolean;
}

export type StripeJobs = {
  stripe: Job<StripeRequest, PngPiece[]>;
  // Warms up the stripe worker's coder (see encoderWarmUp).
  'warm-up': Job<void, void>;
};
