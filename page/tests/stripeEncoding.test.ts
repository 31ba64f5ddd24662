// @vitest-environment node
// Coding a framed image's stripes on other threads: the image worker's StripeEncoders talking to
// stripe services over message ports, as between workers.
import { MessageChannel } from 'node:worker_threads';
import { PNG } from 'pngjs';
import { afterEach, describe, expect, it } from 'vitest';
import { stripeRows } from '../src/lib/framing/framedCanvas';
import { StripeEncoders } from '../src/lib/workers/stripeEncoding';
import { serveStripes } from '../src/lib/workers/stripeService';
import { testImages } from './pngImages';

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

describe('StripeEncoders', () => {
  it.each([0, 1, 3])('with %i stripe worker(s) gives a PNG of exactly the pixels and gives up the pixels of every stripe', async (helpers) => {
    const image = testImages()[4];
    const coder = encoders(helpers);
    expect(coder.stripeCount).toBe(helpers + 1);
    const stripes = stripeRows(image.height, coder.stripeCount).map(({ top, rows }) => ({
      data: image.pixels.slice(top * image.width * 4, (top + rows) * image.width * 4),
      height: rows,
    }));
    const file = await coder.encode(stripes, image.width, image.height);
    const decoded = PNG.sync.read(Buffer.from(file));
    expect(Buffer.compare(decoded.data, Buffer.from(image.pixels))).toBe(0);
    // Handed over to a stripe worker, or released once coded.
    expect(stripes.map((stripe) => stripe.data.byteLength)).toEqual(stripes.map(() => 0));
  });

  it('fails when a stripe worker cannot code its stripe', async () => {
    const coder = encoders(1);
    const width = 4;
    const stripes = [
      { data: new Uint8ClampedArray(width * 4 * 2), height: 2 },
      { data: new Uint8ClampedArray(width * 4), height: 2 }, // one row short
    ];
    await expect(coder.encode(stripes, width, 4)).rejects.toThrow();
  });
});
