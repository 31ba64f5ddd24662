// Worker that frames files into PNG bytes and makes gallery thumbnails, off the page's script
// thread. The page sends it the ports of the stripe workers first.
import { WarmUpWhenIdle, warmUpEncoder } from './encoderWarmUp';
import { StripeEncoders } from './stripeEncoding';
import { errorMessage, type ImageReply, type ImageRequest, type StripePortsMessage, type WorkerScope } from './workerMessages';
import { frameImageSource } from './workerFraming';
import { warmUpThumbnails } from './thumbnailWarmUp';
import { thumbnailOfSource } from './workerThumbnail';

const scope = self as unknown as WorkerScope;
const encoders = new StripeEncoders();

async function answer(request: ImageRequest): Promise<void> {
  try {
    if (request.kind === 'frame') {
      const png = await frameImageSource(request.source, request.options, encoders);
      const reply: ImageReply = { id: request.id, ok: true, png };
      scope.postMessage(reply, [png.buffer]);
    } else {
      const reply: ImageReply = { id: request.id, ok: true, thumbnail: await thumbnailOfSource(request.source) };
      scope.postMessage(reply);
    }
  } catch (error) {
    const reply: ImageReply = { id: request.id, ok: false, message: errorMessage(error) };
    scope.postMessage(reply);
  }
}

const warmUp = new WarmUpWhenIdle(() => {
  encoders.warmUp();
  warmUpEncoder();
  warmUpThumbnails().catch((error) => console.warn('Thumbnail warm-up failed:', error));
});

scope.onmessage = (event) => {
  const message = event.data as ImageRequest | StripePortsMessage;
  if ('kind' in message && message.kind === 'stripe-ports') {
    encoders.connect(message.ports);
    warmUp.end();
    return;
  }
  warmUp.begin();
  void answer(message as ImageRequest).finally(() => warmUp.end());
};
