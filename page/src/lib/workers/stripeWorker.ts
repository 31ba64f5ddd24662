// Worker that codes stripes of framed images into pieces of their PNG's zlib stream, for the
// image worker that holds the other end of the port it is given.
import { serveStripes } from './stripeService';
import type { WorkerScope } from './workerMessages';

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => serveStripes((event.data as { port: MessagePort }).port);
