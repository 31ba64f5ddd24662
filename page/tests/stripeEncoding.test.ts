// @vitest-environment node
// Coding a framed image's stripes on other threads: the image worker's StripeEncoders talking to
// stripe services over message ports, as between workers.
import { MessageChannel } from 'node:worker_threads';
import { PNG } from 'pngjs';
import { afterEach, describe, expect, it } from 'vitest';
import { pieceRows } from '../src/lib/codecs/png/pngStripe';
import type { PixelStripe } from '../src/lib/framing/framedCanvas';
import { JOBS_PER_WORKER, StripeEncoders, type RowSource } from '../src/lib/workers/stripeEncoding';
import { serveStripes } from '../src/lib/workers/stripeService';
import { testImages, type TestImage } from './pngImages';

const open: MessagePort[] = [];
afterEach(() => {
  for (const port of open.splice(0)) port.close();
});

function encoders(helpers: number): StripeEncoders {
  const ports = Array.from({ length: helpers }, () => {
    const { port1, port2 } = new MessageChannel();
    serveStripes(port2 as unknown as MessagePort);
    open.push(port1 as unknown as MessagePort, port2 as unknown as MessagePort);
    return port1 as unknown as MessagePort;
  });
  const result = new StripeEncoders();
  result.connect(ports);
  return result;
}

// The image's rows as the framing reads them, each stripe in a buffer of its own; keeps every
// stripe given out and the most read at one time before their pieces were joined.
function rowsOf(image: TestImage): RowSource & { given: PixelStripe[]; allReadCalls: number } {
  const stride = image.width * 4;
  return {
    width: image.width,
    height: image.height,
    given: [],
    allReadCalls: 0,
    readStripe(top, rows) {
      const withAbove = top > 0;
      const from = withAbove ? top - 1 : top;
      const stripe = { data: image.pixels.slice(from * stride, (top + rows) * stride), withAbove };
      this.given.push(stripe);
      return stripe;
    },
    allRead() {
      this.allReadCalls++;
    },
  };
}

// Real-sized, several stripes: 6001 x 701.
const framedPhoto = () => testImages().find((image) => image.width === 6001)!;

describe('StripeEncoders', () => {
  it.each([0, 1, 3])('with %i stripe worker(s) gives a PNG of exactly the pixels and gives up the pixels of every stripe', async (helpers) => {
    const image = framedPhoto();
    const source = rowsOf(image);
    const file = await encoders(helpers).encode(source);
    const decoded = PNG.sync.read(Buffer.from(file));
    expect(Buffer.compare(decoded.data, Buffer.from(image.pixels))).toBe(0);
    expect(source.given).toHaveLength(Math.ceil(image.height / pieceRows(image.width)));
    expect(source.allReadCalls).toBe(1);
    // Handed over to a stripe worker, or released once coded.
    expect(source.given.map((stripe) => stripe.data.byteLength)).toEqual(source.given.map(() => 0));
  });

  it('reads a stripe only when a stripe worker has room for it', async () => {
    const image = framedPhoto();
    const { port1, port2 } = new MessageChannel();
    open.push(port1 as unknown as MessagePort, port2 as unknown as MessagePort);
    let answers = 0;
    const replies = port2 as unknown as { postMessage(message: unknown, transfer?: Transferable[]): void };
    const answer = replies.postMessage.bind(port2);
    replies.postMessage = (message, transfer) => {
      answers++;
      answer(message, transfer);
    };
    serveStripes(port2 as unknown as MessagePort);
    const coder = new StripeEncoders();
    coder.connect([port1 as unknown as MessagePort]);
    const source = rowsOf(image);
    const read = source.readStripe.bind(source);
    let mostUnanswered = 0;
    source.readStripe = (top, rows) => {
      mostUnanswered = Math.max(mostUnanswered, source.given.length - answers);
      return read(top, rows);
    };
    await coder.encode(source);
    expect(source.given.length).toBeGreaterThan(JOBS_PER_WORKER + 1);
    // Drawing runs ahead of the one worker's coding by one stripe less than it may hold.
    expect(mostUnanswered).toBe(JOBS_PER_WORKER - 1);
  });

  it('fails when a stripe worker cannot code its stripe', async () => {
    const coder = encoders(1);
    const width = 4;
    const source: RowSource = {
      width,
      height: 4,
      readStripe: () => ({ data: new Uint8ClampedArray(width * 4), withAbove: false }), // rows short
      allRead: () => undefined,
    };
    await expect(coder.encode(source)).rejects.toThrow();
  });
});
