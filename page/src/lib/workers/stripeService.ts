// The stripe workers' side of a port: each job is a stripe of pixels, each answer its pieces of
// the PNG's zlib stream.
import { warmUpEncoder } from '../codecs/png/encoderWarmUp';
import { encodeStripeAfterRow, type PngPiece } from '../codecs/png/pngStripe';
import { releaseBuffer } from '../memory/bufferRelease';
import { serveJobs, type Answer } from './channel';
import type { StripeJobs, StripeRequest } from './workerJobs';

export function codeStripe({ pixels, width, rows, withAbove }: StripeRequest): PngPiece[] {
  return encodeStripeAfterRow(pixels, width, rows, withAbove);
}

// The stripe's pixels are released once coded (see bufferRelease).
export function answerStripe(request: StripeRequest): Answer<PngPiece[]> {
  try {
    const pieces = codeStripe(request);
    return { reply: pieces, transfer: pieces.map((piece) => piece.bytes.buffer as ArrayBuffer) };
  } finally {
    releaseBuffer(request.pixels.buffer);
  }
}

export function serveStripes(port: MessagePort): void {
  serveJobs<StripeJobs>(port, { stripe: answerStripe, 'warm-up': warmUpEncoder });
}
