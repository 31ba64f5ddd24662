// Worker that frames files (or images the page decoded) into PNG bytes and makes gallery thumbnails, off the page's script
// thread. The page sends it the ports of the stripe workers first.
import { warmUpJpegRows } from '../codecs/jpeg/jpegRowsWarmUp';
import { warmUpThumbnails } from '../thumbnails/thumbnailWarmUp';
import { thumbnailOfBitmap, thumbnailOfUrl } from '../thumbnails/workerThumbnail';
import { serveJobs, type ChannelEndpoint } from './channel';
import { StripeEncoders } from './stripeEncoding';
import { WarmUpWhenIdle } from './warmUpWhenIdle';
import { frameImageSource } from './workerFraming';
import type { ImageSource, ImageWorkerJobs } from './workerJobs';
import { PreviewSources } from './workerPreview';

const encoders = new StripeEncoders();
const previews = new PreviewSources();

// The PNG coder runs in the stripe workers only: they warm it up. This worker warms up the
// thumbnails and the JPEG row decoder.
const warmUp = new WarmUpWhenIdle(() => {
  encoders.warmUp();
  warmUpThumbnails()
    .then(async (photograph) => photograph && warmUpJpegRows(new Uint8Array(await photograph.arrayBuffer())))
    .catch((error) => console.warn('Warm-up failed:', error));
});

function thumbnailOfSource(source: ImageSource): Promise<string> {
  return 'url' in source ? thumbnailOfUrl(source.url) : thumbnailOfBitmap(source.bitmap);
}

// Keeps the warm-up away while `work` is under way.
function whileBusy<T>(work: () => Promise<T>): Promise<T> {
  warmUp.begin();
  return work().finally(() => warmUp.end());
}

serveJobs<ImageWorkerJobs>(self as unknown as ChannelEndpoint, {
  'stripe-ports': ({ ports }) => {
    encoders.connect(ports);
    warmUp.end();
  },
  frame: ({ source, options }, signal) =>
    whileBusy(async () => {
      const png = await frameImageSource(source, options, encoders, signal);
      return { reply: png, transfer: [png.buffer] };
    }),
  thumbnail: ({ source }) => whileBusy(async () => ({ reply: await thumbnailOfSource(source) })),
  'preview-stand-in': (request, signal) => whileBusy(() => previews.standIn(request, signal)),
  'preview-photo': (request, signal) => whileBusy(() => previews.photo(request, signal)),
  'preview-frame': (request) => whileBusy(async () => previews.frame(request)),
});
