// Worker that codes stripes of framed images into pieces of their PNG's zlib stream, for the
// image worker that holds the other end of the port it is given.
import { serveJobs, type ChannelEndpoint } from './channel';
import { serveStripes } from './stripeService';
import type { StripeWorkerJobs } from './workerJobs';

serveJobs<StripeWorkerJobs>(self as unknown as ChannelEndpoint, { serve: ({ port }) => serveStripes(port) });
