// The stripe workers' side of a port: each job is a stripe of pixels, each answer its piece of
// the PNG's zlib stream.
import { warmUpEncoder } from '../codecs/png/encoderWarmUp';
import { encodeStripe, type StripePart } from '../codecs/png/pngStripe';
import { releaseBuffer } from '../memory/bufferRelease';
import { serveJobs, type Answer } from './channel';
import type { StripeJobs, StripeRequest } from './workerJobs';

// The stripe's pixels are released once coded (see bufferRelease).
export function answerStripe(request: StripeRequest): Answer<StripePart> {
  try {
    const part = encodeStripe(request.pixels, request.width, request.rows, request.above, { first: false, last: request.last });
    return { reply: part, transfer: [part.bytes.buffer] };
  } finally {
    releaseBuffer(request.pixels.buffer);
  }
}

export function serveStripes(port: MessagePort): void {
  serveJobs<StripeJobs>(port, { stripe: answerStripe, 'warm-up': warmUpEncoder });
}
