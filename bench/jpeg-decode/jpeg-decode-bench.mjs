// Decodes camera-sized baseline JPEGs with the page's WebAssembly decoder (jpegRows) in Node,
// one thread, in stripes as the export reads them, beside libjpeg-turbo's djpeg on the same
// files, and copies of them tagged with an EXIF orientation (upright rows out of the whole
// decoded picture); checks once that every byte equals djpeg's, turned upright. See run.sh.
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
const orientations = (process.env.BENCH_ORIENTATIONS ?? '6').split(/[ ,]+/).filter(Boolean).map(Number);
const STRIPE_ROWS = 256;

const server = await createServer({ root: pageDir, configFile: join(pageDir, 'vite.config.ts'), server: { middlewareMode: true, hmr: false, watch: null }, appType: 'custom', logLevel: 'error' });
// The decoder's instances, and the one that laid out the last file, for the size of its memory.
const instances = [];
let lastUsed = null;
const Instance = WebAssembly.Instance;
WebAssembly.Instance = function (...args) {
  const instance = new Instance(...args);
  instances.push(instance);
  const { layOut } = instance.exports;
  return {
    exports: {
      ...instance.exports,
      layOut: (...layOutArgs) => {
        lastUsed = instance;
        return layOut(...layOutArgs);
      },
    },
  };
};
const { openJpegRows } = await server.ssrLoadModule('/src/lib/codecs/jpeg/jpegRows.ts');
const { storedPixelShownAt } = await server.ssrLoadModule('/src/lib/pixels/pixelOrientation.ts');
const decoderMemory = () => lastUsed.exports.memory.buffer.byteLength;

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

// `jpeg` with an APP1 segment right after its start whose EXIF block holds only `orientation`.
function withOrientation(jpeg, orientation) {
  const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0];
  const data = [...Buffer.from('Exif\0\0', 'latin1'), ...tiff];
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xff, 0xe1, (data.length + 2) >> 8, (data.length + 2) & 255, ...data]), jpeg.subarray(2)]);
}

function timed(decodeOnce) {
  const start = performance.now();
  decodeOnce();
  return performance.now() - start;
}

function timeDjpeg(path) {
  const start = performance.now();
  const result = spawnSync('djpeg', ['-ppm', '-outfile', '/dev/null', path]);
  if (result.status !== 0) throw new Error(`djpeg failed on ${path}`);
  return performance.now() - start;
}

// djpeg's default decode of the file at `path` into a PPM in `work`: its file and where its
// samples start.
function djpegReference(path, work) {
  const ppm = join(work, 'reference.ppm');
  if (spawnSync('djpeg', ['-ppm', '-outfile', ppm, path]).status !== 0) throw new Error(`djpeg failed on ${path}`);
  const file = openSync(ppm, 'r');
  const head = Buffer.alloc(64);
  readSync(file, head, 0, 64, 0);
  const header = head.toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('djpeg wrote no PPM');
  return { file, samplesAt: header[0].length, width: Number(header[1]), height: Number(header[2]) };
}

// Samples of the stripe's rows that differ from `reference` (RGB rows), `width` pixels each.
function differingInStripe(rgba, reference, pixels) {
  let differing = 0;
  for (let i = 0, j = 0; i < pixels * 3; i += 3, j += 4) {
    if (rgba[j] !== reference[i]) differing++;
    if (rgba[j + 1] !== reference[i + 1]) differing++;
    if (rgba[j + 2] !== reference[i + 2]) differing++;
  }
  return differing;
}

// Samples that differ from djpeg's default decode of the file at `path` (stored upright),
// compared stripe by stripe; `bytes` is that file, or a copy tagged with `orientation`, whose
// rows are compared with djpeg's pixels turned upright (held whole for that).
function differingSamples(path, bytes, orientation = 1) {
  const work = mkdtempSync(join(tmpdir(), 'vaskel-jpeg-bench-'));
  try {
    const { file, samplesAt, width: storedWidth, height: storedHeight } = djpegReference(path, work);
    let stored = null;
    if (orientation !== 1) {
      stored = Buffer.alloc(storedWidth * storedHeight * 3);
      readSync(file, stored, 0, stored.length, samplesAt);
    }
    let differing = 0;
    decode(bytes, (rgba, firstRow, rows) => {
      const width = rgba.length / 4 / STRIPE_ROWS;
      const reference = Buffer.alloc(width * rows * 3);
      if (!stored) {
        readSync(file, reference, 0, reference.length, samplesAt + firstRow * width * 3);
      } else {
        for (let y = 0, at = 0; y < rows; y++) {
          for (let x = 0; x < width; x++, at += 3) {
            const [sx, sy] = storedPixelShownAt(orientation, x, firstRow + y, storedWidth, storedHeight);
            stored.copy(reference, at, (sy * storedWidth + sx) * 3, (sy * storedWidth + sx) * 3 + 3);
          }
        }
      }
      differing += differingInStripe(rgba, reference, width * rows);
    });
    closeSync(file);
    return differing;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

const checking = process.env.BENCH_CHECK !== '0';

// The photo's first decode, as stored, with the decoder's memory for it (taken before any copy
// turned by an orientation has grown an instance); null for a photo that is missing or that the
// decoder does not take.
function firstDecode(path) {
  if (!existsSync(path)) {
    console.log(`${path}: missing (bench/export/run.sh makes the photos), skipped`);
    return null;
  }
  const bytes = new Uint8Array(readFileSync(path));
  let picture = null;
  const first = timed(() => (picture = decode(bytes)));
  if (!picture) {
    console.log(`${path}: not a file this decoder takes (the web view decodes it), skipped`);
    return null;
  }
  return { path, bytes, width: picture.width, height: picture.height, first, memory: decoderMemory() };
}

// The photo as stored beside djpeg, and copies of it tagged with each orientation; the runs
// take turns (djpeg, as stored, each copy) so that a change of load hits them alike.
function bench({ path, bytes, width, height, first, memory }) {
  const tagged = orientations.map((orientation) => ({ orientation, bytes: new Uint8Array(withOrientation(bytes, orientation)), times: [], memory: 0 }));
  const instancesBefore = instances.length;
  const ours = [];
  const reference = [];
  for (let i = 0; i < runs; i++) {
    reference.push(timeDjpeg(path));
    ours.push(timed(() => decode(bytes)));
    for (const copy of tagged) {
      copy.times.push(timed(() => decode(copy.bytes)));
      copy.memory = Math.max(copy.memory, decoderMemory());
    }
  }
  const best = Math.min(...ours);
  const djpegBest = Math.min(...reference);
  console.log(`${path.split('/').pop()}: ${width} x ${height} (${((width * height) / 1e6).toFixed(1)} MP), ${(bytes.length / 1e6).toFixed(1)} MB`);
  console.log(`  jpegRows  best ${seconds(best)} s, median ${seconds(median(ours))} s, first run ${seconds(first)} s`);
  console.log(`  djpeg     best ${seconds(djpegBest)} s, median ${seconds(median(reference))} s`);
  console.log(`  ratio     ${(best / djpegBest).toFixed(2)} x djpeg; ${((width * height) / best / 1e3).toFixed(0)} MP/s`);
  console.log(`  decoder memory ${(memory / 1e6).toFixed(1)} MB (the file and a few rows; the decoded picture would be ${((width * height * 4) / 1e6).toFixed(0)} MB)`);
  if (checking) console.log(`  samples that differ from djpeg: ${differingSamples(path, bytes)}`);
  for (const copy of tagged) {
    const turnedBest = Math.min(...copy.times);
    console.log(`  tagged with orientation ${copy.orientation} (the whole picture decoded, then turned upright)`);
    console.log(`    jpegRows  best ${seconds(turnedBest)} s, median ${seconds(median(copy.times))} s: ${(turnedBest / best).toFixed(2)} x the photo as stored (best), ${(median(copy.times) / median(ours)).toFixed(2)} x (median)`);
    console.log(`    decoder memory ${(copy.memory / 1e6).toFixed(1)} MB`);
    if (checking) console.log(`    samples that differ from djpeg's turned upright: ${differingSamples(path, copy.bytes, copy.orientation)}`);
  }
  if (tagged.length > 0) console.log(`  instances made for the ${runs * (tagged.length + 1)} timed decodes: ${instances.length - instancesBefore} (one whose memory held a picture larger than a turned 24 MP photo is not kept as the spare)`);
}

console.log(`JPEG decoding, one thread: jpegRows (WebAssembly in Node ${process.version}) in stripes of ${STRIPE_ROWS} rows`);
console.log(`beside djpeg -ppm -outfile /dev/null (libjpeg-turbo, SIMD), and copies tagged with EXIF orientation ${orientations.join(', ') || '(none)'};`);
console.log(`best and median of ${runs} runs after a first (the first photo's first run includes compiling the module)\n`);
for (const photo of photos.map(firstDecode).filter(Boolean)) bench(photo);
await server.close();
