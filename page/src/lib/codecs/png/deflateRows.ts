// Deflate blocks (RFC 1951) made for speed on filtered image rows. Each row is its filter-type
// byte followed by the filtered bytes, read four at a time: a group of four bytes that all
// repeat the byte before them continues a run (a match at distance 1), anything else is four
// literals. The codes are Huffman codes fitted to each block. Runs cover flat areas such as
// frames; photographs are coded by their byte statistics, with no search for longer matches.
// A block that would not get smaller is stored.
import { BYTE_SHIFTS } from './adler32';
import type { BitWriter } from './bitWriter';
import { canonicalCodes, codeLengths } from './huffmanCode';

const END_OF_BLOCK = 256;
const LITERAL_LENGTH_SYMBOLS = 286;
const DISTANCE_SYMBOLS = 30;
const MAX_RUN = 258;
const MAX_STORED = 65535;
const CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];

// For each run length 3..258: its symbol, the number of extra bits and their value.
const RUN_SYMBOL = new Uint16Array(MAX_RUN + 1);
const RUN_EXTRA_BITS = new Uint8Array(MAX_RUN + 1);
const RUN_EXTRA_VALUE = new Uint8Array(MAX_RUN + 1);
for (let code = 0; code < LENGTH_BASE.length; code++) {
  const last = code + 1 < LENGTH_BASE.length ? LENGTH_BASE[code + 1] - 1 : MAX_RUN;
  for (let length = LENGTH_BASE[code]; length <= last; length++) {
    RUN_SYMBOL[length] = 257 + code;
    RUN_EXTRA_BITS[length] = LENGTH_EXTRA[code];
    RUN_EXTRA_VALUE[length] = length - LENGTH_BASE[code];
  }
}

// A block of filtered rows: `count` rows of `wordsPerRow` four-byte groups, row after row, in
// `words`, with `bytes` a byte view of the same memory. Each row is preceded in the stream by
// `filterType`.
export interface RowBlock {
  words: Int32Array;
  bytes: Uint8Array;
  wordsPerRow: number;
  count: number;
  filterType: number;
}

// Four copies of `byte`, as the word that continues a run of it.
function repeated(byte: number): number {
  return Math.imul(byte, 0x01010101);
}

// Counts the symbols of one run of `length` bytes (a multiple of 4): runs of at most 258, and
// a remainder too short for a run as literals.
function countRun(length: number, byte: number, frequencies: Uint32Array): number {
  let runs = 0;
  for (; length >= MAX_RUN; length -= MAX_RUN, runs++) frequencies[RUN_SYMBOL[MAX_RUN]]++;
  if (length >= 3) {
    frequencies[RUN_SYMBOL[length]]++;
    runs++;
  } else {
    frequencies[byte] += length;
  }
  return runs;
}

// Rows counted per row of a block: the codes are fitted to a sample of the rows, which costs a
// fraction of counting them all and codes nearly as well.
const SAMPLE_EVERY = 4;

// Symbol frequencies of the sampled rows of the block (every SAMPLE_EVERY-th, from the first);
// gives the number of runs (matches) among them.
function countSymbols(block: RowBlock, frequencies: Uint32Array): number {
  const { words, bytes, wordsPerRow, count, filterType } = block;
  const [s0, s1, s2, s3] = BYTE_SHIFTS;
  const h1 = new Uint32Array(256);
  const h2 = new Uint32Array(256);
  const h3 = new Uint32Array(256);
  let runs = 0;
  for (let r = 0; r < count; r += SAMPLE_EVERY) {
    frequencies[filterType]++;
    let pattern = repeated(filterType);
    const end = (r + 1) * wordsPerRow;
    let j = r * wordsPerRow;
    while (j < end) {
      const word = words[j];
      if (word === pattern) {
        let k = j + 1;
        while (k < end && words[k] === word) k++;
        runs += countRun((k - j) * 4, bytes[j * 4], frequencies);
        j = k;
      } else {
        frequencies[(word >>> s0) & 255]++;
        h1[(word >>> s1) & 255]++;
        h2[(word >>> s2) & 255]++;
        const last = (word >>> s3) & 255;
        h3[last]++;
        pattern = repeated(last);
        j++;
      }
    }
  }
  for (let byte = 0; byte < 256; byte++) frequencies[byte] += h1[byte] + h2[byte] + h3[byte];
  return runs;
}

interface Codes {
  litCodes: Uint16Array;
  litLengths: Uint8Array;
  distanceCode: number;
  distanceLength: number;
}

// Writes one run of `length` bytes (a multiple of 4) as countRun counted it.
function writeRun(writer: BitWriter, length: number, byte: number, codes: Codes): void {
  const { litCodes, litLengths, distanceCode, distanceLength } = codes;
  for (; length >= MAX_RUN; length -= MAX_RUN) {
    writer.bits(litCodes[RUN_SYMBOL[MAX_RUN]], litLengths[RUN_SYMBOL[MAX_RUN]]);
    writer.bits(distanceCode, distanceLength);
  }
  if (length >= 3) {
    const symbol = RUN_SYMBOL[length];
    writer.bits(litCodes[symbol], litLengths[symbol]);
    writer.bits(RUN_EXTRA_VALUE[length] | (distanceCode << RUN_EXTRA_BITS[length]), RUN_EXTRA_BITS[length] + distanceLength);
  } else {
    for (; length > 0; length--) writer.bits(litCodes[byte], litLengths[byte]);
  }
}

// Writes the block's symbols. Literals, the bulk of a photograph, are written inline with the
// bit buffer in locals and each literal's code and length in one table entry (code in the low
// 16 bits, length above); fewer than 16 bits stay pending after each.
function writeSymbols(writer: BitWriter, block: RowBlock, codes: Codes): void {
  const { words, bytes, wordsPerRow, count, filterType } = block;
  const { litCodes, litLengths } = codes;
  const [s0, s1, s2, s3] = BYTE_SHIFTS;
  const literals = new Int32Array(256);
  for (let byte = 0; byte < 256; byte++) literals[byte] = litCodes[byte] | (litLengths[byte] << 16);
  const out = writer.bytes;
  for (let r = 0; r < count; r++) {
    writer.bits(litCodes[filterType], litLengths[filterType]);
    let pos = writer.length;
    let buffer = writer.buffer;
    let bits = writer.count;
    let pattern = repeated(filterType);
    const end = (r + 1) * wordsPerRow;
    let j = r * wordsPerRow;
    while (j < end) {
      const word = words[j];
      if (word === pattern) {
        let k = j + 1;
        while (k < end && words[k] === word) k++;
        writer.length = pos;
        writer.buffer = buffer;
        writer.count = bits;
        writeRun(writer, (k - j) * 4, bytes[j * 4], codes);
        pos = writer.length;
        buffer = writer.buffer;
        bits = writer.count;
        j = k;
      } else {
        let entry = literals[(word >>> s0) & 255];
        buffer |= (entry & 0xffff) << bits;
        bits += entry >>> 16;
        if (bits >= 16) {
          out[pos++] = buffer;
          out[pos++] = buffer >>> 8;
          buffer >>>= 16;
          bits -= 16;
        }
        entry = literals[(word >>> s1) & 255];
        buffer |= (entry & 0xffff) << bits;
        bits += entry >>> 16;
        if (bits >= 16) {
          out[pos++] = buffer;
          out[pos++] = buffer >>> 8;
          buffer >>>= 16;
          bits -= 16;
        }
        entry = literals[(word >>> s2) & 255];
        buffer |= (entry & 0xffff) << bits;
        bits += entry >>> 16;
        if (bits >= 16) {
          out[pos++] = buffer;
          out[pos++] = buffer >>> 8;
          buffer >>>= 16;
          bits -= 16;
        }
        const last = (word >>> s3) & 255;
        entry = literals[last];
        buffer |= (entry & 0xffff) << bits;
        bits += entry >>> 16;
        if (bits >= 16) {
          out[pos++] = buffer;
          out[pos++] = buffer >>> 8;
          buffer >>>= 16;
          bits -= 16;
        }
        pattern = repeated(last);
        j++;
      }
    }
    writer.length = pos;
    writer.buffer = buffer;
    writer.count = bits;
  }
}

interface TreeHeader {
  hlit: number;
  hdist: number;
  hclen: number;
  // Code-length symbols with their extra bits: [symbol, extra value, extra bits] triples.
  symbols: number[];
  clLengths: Uint8Array;
  clCodes: Uint16Array;
  bits: number;
}

// The run-length coding of the two code-length sequences and its own Huffman code.
function treeHeader(litLengths: Uint8Array, distLengths: Uint8Array): TreeHeader {
  let hlit = LITERAL_LENGTH_SYMBOLS;
  while (hlit > 257 && litLengths[hlit - 1] === 0) hlit--;
  let hdist = DISTANCE_SYMBOLS;
  while (hdist > 1 && distLengths[hdist - 1] === 0) hdist--;
  const sequence = [...litLengths.subarray(0, hlit), ...distLengths.subarray(0, hdist)];
  const symbols: number[] = [];
  for (let i = 0; i < sequence.length; ) {
    const value = sequence[i];
    let run = 1;
    while (i + run < sequence.length && sequence[i + run] === value) run++;
    if (value === 0 && run >= 3) {
      const take = Math.min(run, 138);
      if (take >= 11) symbols.push(18, take - 11, 7);
      else symbols.push(17, take - 3, 3);
      i += take;
    } else if (value !== 0 && run >= 4) {
      const take = Math.min(run - 1, 6);
      symbols.push(value, 0, 0, 16, take - 3, 2);
      i += 1 + take;
    } else {
      symbols.push(value, 0, 0);
      i += 1;
    }
  }
  const clFrequencies = new Uint32Array(19);
  for (let i = 0; i < symbols.length; i += 3) clFrequencies[symbols[i]]++;
  const clLengths = codeLengths(clFrequencies, 7);
  const clCodes = canonicalCodes(clLengths);
  let hclen = 19;
  while (hclen > 4 && clLengths[CODE_LENGTH_ORDER[hclen - 1]] === 0) hclen--;
  let bits = 5 + 5 + 4 + 3 * hclen;
  for (let i = 0; i < symbols.length; i += 3) bits += clLengths[symbols[i]] + symbols[i + 2];
  return { hlit, hdist, hclen, symbols, clLengths, clCodes, bits };
}

function writeTreeHeader(writer: BitWriter, header: TreeHeader): void {
  writer.bits(header.hlit - 257, 5);
  writer.bits(header.hdist - 1, 5);
  writer.bits(header.hclen - 4, 4);
  for (let i = 0; i < header.hclen; i++) writer.bits(header.clLengths[CODE_LENGTH_ORDER[i]], 3);
  const { symbols, clCodes, clLengths } = header;
  for (let i = 0; i < symbols.length; i += 3) {
    writer.bits(clCodes[symbols[i]], clLengths[symbols[i]]);
    if (symbols[i + 2] > 0) writer.bits(symbols[i + 1], symbols[i + 2]);
  }
}

// The block's bytes in stream order: each row's filter type, then the row.
function streamBytes(block: RowBlock): Uint8Array {
  const rowBytes = block.wordsPerRow * 4;
  const out = new Uint8Array(block.count * (rowBytes + 1));
  for (let r = 0; r < block.count; r++) {
    out[r * (rowBytes + 1)] = block.filterType;
    out.set(block.bytes.subarray(r * rowBytes, (r + 1) * rowBytes), r * (rowBytes + 1) + 1);
  }
  return out;
}

// Stored blocks holding `data`; the last one is final when `final` is set.
function writeStored(writer: BitWriter, data: Uint8Array, final: boolean): void {
  let offset = 0;
  do {
    const length = Math.min(MAX_STORED, data.length - offset);
    const last = offset + length >= data.length;
    writer.reserve(length + 8);
    writer.bits(final && last ? 1 : 0, 1);
    writer.bits(0, 2);
    writer.alignToByte();
    writer.bits(length, 16);
    writer.bits(~length & 0xffff, 16);
    writer.append(data, offset, offset + length);
    offset += length;
  } while (offset < data.length);
}

// One block of rows (or, when storing is smaller, stored blocks); `final` ends the stream.
export function writeRowBlock(writer: BitWriter, block: RowBlock, final: boolean): void {
  const sampled = new Uint32Array(LITERAL_LENGTH_SYMBOLS);
  const sampledRuns = countSymbols(block, sampled);
  // The sample's counts scaled to the block, and every literal and run length kept codable:
  // rows left out of the sample may hold symbols the sample lacks.
  const scale = block.count / Math.max(1, Math.ceil(block.count / SAMPLE_EVERY));
  const litFrequencies = Float64Array.from(sampled, (frequency) => Math.ceil(frequency * scale) + 1);
  litFrequencies[END_OF_BLOCK] = 1;
  const runs = Math.ceil(sampledRuns * scale);
  // Deflate decoders want at least one distance code, and a complete code: keep two.
  const distFrequencies = new Float64Array(DISTANCE_SYMBOLS);
  distFrequencies[0] = Math.max(1, runs);
  distFrequencies[1] = 1;
  const litLengths = codeLengths(litFrequencies, 15);
  const distLengths = codeLengths(distFrequencies, 15);
  const header = treeHeader(litLengths, distLengths);

  // The estimated size decides between coding and storing; room is made for the most the
  // codes can take (15 bits a byte, as runs take less per byte than literals).
  let dataBits = runs * distLengths[0];
  for (let symbol = 0; symbol < LITERAL_LENGTH_SYMBOLS; symbol++) dataBits += litFrequencies[symbol] * litLengths[symbol];
  for (let code = 0; code < LENGTH_BASE.length; code++) dataBits += litFrequencies[257 + code] * LENGTH_EXTRA[code];
  const dynamicBytes = Math.ceil((3 + header.bits + dataBits) / 8);
  const streamLength = block.count * (block.wordsPerRow * 4 + 1);
  const storedBytes = streamLength + 5 * Math.max(1, Math.ceil(streamLength / MAX_STORED));
  if (storedBytes < dynamicBytes) {
    writeStored(writer, streamBytes(block), final);
    return;
  }
  writer.reserve(Math.ceil((3 + header.bits + (streamLength + 1) * 15) / 8) + 8);
  writer.bits(final ? 1 : 0, 1);
  writer.bits(2, 2);
  writeTreeHeader(writer, header);
  const litCodes = canonicalCodes(litLengths);
  const distCodes = canonicalCodes(distLengths);
  writeSymbols(writer, block, { litCodes, litLengths, distanceCode: distCodes[0], distanceLength: distLengths[0] });
  writer.bits(litCodes[END_OF_BLOCK], litLengths[END_OF_BLOCK]);
}

// An empty stored block: brings the stream to a byte boundary without ending it, so that an
// independently made continuation can follow.
export function writeSyncFlush(writer: BitWriter): void {
  writer.reserve(8);
  writer.bits(0, 3);
  writer.alignToByte();
  writer.bits(0, 16);
  writer.bits(0xffff, 16);
}

// Ends the stream's last bits on a byte boundary.
export function finishStream(writer: BitWriter): void {
  writer.reserve(2);
  writer.alignToByte();
}
