// Decodes camera-sized baseline JPEGs with the page's WebAssembly decoder (jpegRows) in Node,
// one thread, in stripes as the export reads them, beside libjpeg-turbo's djpeg on the same
// files; checks once that every byte equals djpeg's. See run.sh.
import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdtempSync, openSync, readFileSync, readSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const [pageDir, ...photos] = process.argv.slice(2);
// Vite from the page's packages, with the page's configuration: it compiles the AssemblyScript.
const { createServer } = await import(pathToFileURL(createRequire(join(pageDir, 'package.json')).resolve('vite')).href);
const runs = Number(process.env.BENCH_RUNS ?? 5);
const STRIPE_ROWS = 256;

const server = await createServer({ root: pageDir, configFile: join(pageDir, 'vite.config.ts'), server: { middlewareMode: true, hmr: false, watch: null }, appType: 'custom', logLevel: 'error' });
// The decoder's instances, for the size of their memory.
const instances = [];
const Instance = WebAssembly.Instance;
WebAssembly.Instance = function (...args) {
  const instance = new Instance(...args);
  instances.push(instance);
  return instance;
};
const { openJpegRows } = await server.ssrLoadModule('/src/lib/codecs/jpeg/jpegRows.ts');
const decoderMemory = () => Math.max(...instances.map((instance) => instance.exports.memory.buffer.byteLength));

const seconds = (ms) => (ms / 1000).toFixed(3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Decodes the whole file in stripes into one stripe buffer; calls `stripe(rgba, firstRow, rows)`.
// Null for a file that the decoder does not take.
function decode(bytes, stripe = () => {}) {
  const rows = openJpegRows(bytes);
  if (!rows) return null;
  const rgba = new Uint8Array(rows.width * STRIPE_ROWS * 4);
  for (let y = 0; y < rows.height; y += STRIPE_ROWS) {
    const count = Math.min(STRIPE_ROWS, rows.height - y);
    rows.readRows(count, rgba, 0, rows.width * 4);
    stripe(rgba, y, count);
  }
  rows.close();
  return rows;
}

function timeDjpeg(path) {
  const start = performance.now();
  const result = spawnSync('djpeg', ['-ppm', '-outfile', '/dev/null', path]);
  if (result.status !== 0) throw new Error(`djpeg failed on ${path}`);
  return performance.now() - start;
}

// Samples that differ from djpeg's default decode, compared stripe by stripe.
function differingSamples(path, bytes) {
  const work = mkdtempSync(join(tmpdir(), 'vaskel-jpeg-bench-'));
  try {
    const ppm = join(work, 'reference.ppm');
    if (spawnSync('djpeg', ['-ppm', '-outfile', ppm, path]).status !== 0) throw new Error(`djpeg failed on ${path}`);
    const file = openSync(ppm, 'r');
    const head = Buffer.alloc(64);
    readSync(file, head, 0, 64, 0);
    const header = head.toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
    if (!header) throw new Error('djpeg wrote no PPM');
    let differing = 0;
    decode(bytes, (rgba, firstRow, rows) => {
      const width = Number(header[1]);
      const reference = Buffer.alloc(width * rows * 3);
      readSync(file, reference, 0, reference.length, header[0].length + firstRow * width * 3);
      for (let i = 0, j = 0; i < reference.length; i += 3, j += 4) {
        if (rgba[j] !== reference[i]) differing++;
        if (rgba[j + 1] !== reference[i + 1]) differing++;
        if (rgba[j + 2] !== reference[i + 2]) differing++;
      }
    });
    closeSync(file);
    return differing;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

console.log(`JPEG decoding, one thread: jpegRows (WebAssembly in Node ${process.version}) in stripes of ${STRIPE_ROWS} rows`);
console.log(`beside djpeg -ppm -outfile /dev/null (libjpeg-turbo, SIMD); best and median of ${runs} runs after a first`);
console.log('(the first photo\'s first run includes compiling the module)\n');
for (const path of photos) {
  if (!existsSync(path)) {
    console.log(`${path}: missing (bench/export/run.sh makes the photos), skipped`);
    continue;
  }
  const bytes = new Uint8Array(readFileSync(path));
  const firstStart = performance.now();
  const picture = decode(bytes);
  const first = performance.now() - firstStart;
  if (!picture) {
    console.log(`${path}: not a file this decoder takes (the web view decodes it), skipped`);
    continue;
  }
  const { width, height } = picture;
  const ours = [];
  const reference = [];
  for (let i = 0; i < runs; i++) {
    reference.push(timeDjpeg(path));
    const start = performance.now();
    decode(bytes);
    ours.push(performance.now() - start);
  }
  const best = Math.min(...ours);
  const djpegBest = Math.min(...reference);
  console.log(`${path.split('/').pop()}: ${width} x ${height} (${((width * height) / 1e6).toFixed(1)} MP), ${(bytes.length / 1e6).toFixed(1)} MB`);
  console.log(`  jpegRows  best ${seconds(best)} s, median ${seconds(median(ours))} s, first run ${seconds(first)} s`);
  console.log(`  djpeg     best ${seconds(djpegBest)} s, median ${seconds(median(reference))} s`);
  console.log(`  ratio     ${(best / djpegBest).toFixed(2)} x djpeg; ${((width * height) / best / 1e3).toFixed(0)} MP/s`);
  console.log(`  decoder memory ${(decoderMemory() / 1e6).toFixed(1)} MB (the file and a few rows; the decoded picture would be ${((width * height * 4) / 1e6).toFixed(0)} MB)`);
  if (process.env.BENCH_CHECK !== '0') console.log(`  samples that differ from djpeg: ${differingSamples(path, bytes)}`);
}
await server.close();
