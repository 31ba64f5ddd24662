// Bridge figures in the real app: the round trip of a request that does nothing, and a 50 MB
// plugin:fs|write_file from the page beside dd writing the same bytes. Prints, asserts nothing.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, type AppSession } from '../../e2e/harness/app.js';
import { pickFolderFromPage } from '../../e2e/harness/gtk-dialogs.js';

const ROUND_TRIPS = Number(process.env.BENCH_ROUND_TRIPS ?? 500);
const WRITE_RUNS = Number(process.env.BENCH_WRITE_RUNS ?? 5);
const WRITE_BYTES = 50 * 1024 * 1024;

function quantile(sorted: number[], q: number): number {
  const at = Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1));
  return sorted[at];
}

function summary(samples: number[]): { median: number; p95: number; max: number } {
  const sorted = [...samples].sort((a, b) => a - b);
  return { median: quantile(sorted, 0.5), p95: quantile(sorted, 0.95), max: sorted[sorted.length - 1] };
}

type WebDriver = AppSession['driver'];

const ms = (value: number) => `${value.toFixed(2)} ms`;

interface RoundTrips {
  times: number[];
  total: number;
}

// Sequential requests from the page, each timed there from send to answer. The page's clock
// ticks in whole milliseconds, so the mean comes from the time of the whole run.
async function roundTrips(driver: WebDriver, command: string, payload: unknown, count: number): Promise<RoundTrips> {
  return driver.executeAsyncScript(
    `const [command, payload, count, done] = arguments;
     (async () => {
       const times = [];
       const first = performance.now();
       for (let i = 0; i < count; i++) {
         const start = performance.now();
         await window.__VASKEL_INTERNALS__.invoke(command, payload);
         times.push(performance.now() - start);
       }
       return { times, total: performance.now() - first };
     })().then(done, (error) => done(String(error)));`,
    command,
    payload,
    count,
  );
}

interface PageWrites {
  writes: number[];
  // The same body sent to a granted command that no facility provides: the shell answers
  // without reading it, so this is what the web engine's own transfer costs.
  transfers: number[];
}

// Fills a 50 MB buffer in the page once (random bytes, so nothing on the way can shortcut
// them) and sends it `runs` times each way, timing each request from send to answer.
async function pageWrites(driver: WebDriver, path: string, runs: number): Promise<PageWrites | string> {
  return driver.executeAsyncScript(
    `const [path, size, runs, done] = arguments;
     (async () => {
       const bytes = new Uint8Array(size);
       for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
       const timed = async (command, headers) => {
         const start = performance.now();
         await window.__VASKEL_INTERNALS__.invoke(command, bytes, { headers }).catch((error) => {
           if (command === 'plugin:fs|write_file') throw error;
         });
         return performance.now() - start;
       };
       const result = { writes: [], transfers: [] };
       for (let i = 0; i < runs; i++) {
         result.writes.push(await timed('plugin:fs|write_file', { path: encodeURIComponent(path), options: 'undefined' }));
         result.transfers.push(await timed('plugin:menu|new', {}));
       }
       return result;
     })().then(done, (error) => done(String(error)));`,
    path,
    WRITE_BYTES,
    runs,
  );
}

// dd copying the page's file to a new one in the same folder and flushing it to disk, as the
// shell's write does before it renames its file into place; start to exit of the process.
function ddWrites(source: string, target: string, runs: number): number[] {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    rmSync(target, { force: true });
    const start = process.hrtime.bigint();
    const dd = spawnSync('dd', [`if=${source}`, `of=${target}`, 'bs=1M', 'conv=fsync', 'status=none']);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (dd.status !== 0) throw new Error(`dd failed: ${dd.stderr.toString()}`);
  }
  return times;
}

const sha256 = (path: string) => createHash('sha256').update(readFileSync(path)).digest('hex');

async function main(): Promise<void> {
  const session = await launchApp();
  try {
    const { driver, sandbox } = session;
    const folder = join(sandbox.home, 'Bench');
    mkdirSync(folder);
    const pick = await pickFolderFromPage(driver, sandbox, folder);
    if (pick.value !== folder) throw new Error(`the folder chooser answered ${JSON.stringify(pick)}`);
    await driver.manage().setTimeouts({ script: 600_000 });

    console.log(`Bridge round trip, ${ROUND_TRIPS} sequential requests from the page`);
    for (const [command, payload] of [
      ['plugin:app|version', {}],
      ['plugin:path|join', { paths: ['/home/ann/Out', 'a-vaskel.png'] }],
    ] as const) {
      await roundTrips(driver, command, payload, 20); // warm-up
      const run = await roundTrips(driver, command, payload, ROUND_TRIPS);
      const s = summary(run.times);
      console.log(
        `  ${command.padEnd(20)} median ${ms(s.median)}  p95 ${ms(s.p95)}  max ${ms(s.max)}  ` +
          `mean ${ms(run.total / ROUND_TRIPS)} (page clock in whole ms)`,
      );
    }

    const written = join(folder, 'page-50mb.bin');
    const copied = join(folder, 'dd-50mb.bin');
    const page = await pageWrites(driver, written, WRITE_RUNS);
    if (typeof page === 'string') throw new Error(`the page's write failed: ${page}`);
    const dd = ddWrites(written, copied, WRITE_RUNS);
    const same = sha256(written) === sha256(copied);
    const runs = (times: number[]) => `(runs: ${times.map((t) => t.toFixed(0)).join(', ')} ms)`;
    const pageMedian = summary(page.writes).median;
    const ddMedian = summary(dd).median;
    const limit = 1.5 * ddMedian + 150;
    console.log(`50 MB write, median of ${WRITE_RUNS} runs (same folder, same bytes: ${same ? 'yes' : 'NO'})`);
    console.log(`  plugin:fs|write_file from the page    ${ms(pageMedian)}  ${runs(page.writes)}`);
    console.log(`  dd bs=1M conv=fsync                   ${ms(ddMedian)}  ${runs(dd)}`);
    console.log(`  target: at most 1.5 x dd + 150 ms = ${ms(limit)}: ${pageMedian <= limit ? 'met' : 'NOT met'}`);
    console.log(`  for comparison, the same body refused unread ${ms(summary(page.transfers).median)}  ${runs(page.transfers)}`);
  } finally {
    await session.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
