// The stripe workers' side of a port: each request is a stripe of pixels, each answer its
// piece of the PNG's zlib stream (or the reason it could not be coded).
import { releaseBuffer } from '../memory/bufferRelease';
import { warmUpEncoder } from '../codecs/png/encoderWarmUp';
import { encodeStripe } from '../codecs/png/pngStripe';
import { errorMessage, type StripeReply, type StripeRequest, type StripeWarmUp } from './workerMessages';

// The stripe's pixels are released once coded (see bufferRelease).
export function answerStripe(request: StripeRequest): StripeReply {
  try {
    const part = encodeStripe(request.pixels, request.width, request.rows, request.above, { first: false, last: request.last });
    return { id: request.id, ok: true, part };
  } catch (error) {
    return { id: request.id, ok: false, message: errorMessage(error) };
  } finally {
    releaseBuffer(request.pixels.buffer);
  }
}

// Answers the requests that arrive on `port`; a warm-up request gets no answer.
export function serveStripes(port: MessagePort): void {
  port.onmessage = (message) => {
    if ((message.data as StripeWarmUp).kind === 'warm-up') {
      warmUpEncoder();
      return;
    }
    const reply = answerStripe(message.data as StripeRequest);
    port.postMessage(reply, reply.ok ? [reply.part.bytes.buffer] : []);
  };
}
