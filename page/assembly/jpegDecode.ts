// A baseline JPEG decoded to RGBA rows, top to bottom, as libjpeg-turbo decodes it with its
// default settings (accurate integer IDCT, fancy upsampling, fixed-point YCbCr to RGB), so that
// the rows equal what the web view shows. Memory holds the file, the tables and three MCU rows
// of samples per component (the rows being turned into pixels, the one above for upsampling's
// context and the one below). A picture shown otherwise than stored (an EXIF orientation other
// than 1) is decoded whole into memory once, and its upright rows are copied out of it a band
// at a time.
//
// Takes grey pictures and YCbCr ones whose chroma has one block per MCU and whose luma has
// 1 x 1, 2 x 1, 2 x 2 or 1 x 2; the caller checks that. The caller calls `layOut`, writes the
// file where it says, builds the Huffman tables (`buildTable` from what it writes at
// `tableInput`), sets each component's tables (`setComponent` with the quantizers it writes at
// `quantizerInput`), calls `begin` and then `readRows` until every row is read, or, for a
// picture laid out whole, `decodePicture` once and then `readUprightRows` band by band.
import { CORRUPT, beginScanData, dataHeld, decodeBlock, restart } from './jpeg/entropyDecoder';
import { INPUT_SIZE, TABLE_SIZE, buildTable as buildHuffmanTable } from './jpeg/huffmanTables';
import { idctBlock, idctDcOnly } from './jpeg/islowIdct';
import { orientRows } from './jpeg/orientPixels';
import { blendRows, repeatRow, widenBetweenRows, widenRow } from './jpeg/upsample';
import { greyRow, yccRow } from './jpeg/yccToRgba';

// Rows that one readRows call gives at most.
const OUTPUT_ROWS: i32 = 16;
// Upright rows that one readUprightRows call gives at most.
const BAND_ROWS: i32 = 64;
// MCU rows of samples kept per component.
const SLOTS: i32 = 3;
// Room before each row of samples (for the sample before its first) and after every buffer
// (for the 16-byte loads and stores that run past its end).
const MARGIN: usize = 16;
const SLACK: usize = 64;
const TABLE_COUNT: usize = 8;

// Zigzag position -> position in the block, for the quantizers.
const NATURAL_ORDER = memory.data<u8>([
  0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
]);

// Per component (16 bytes each): DC table, AC table, quantizers (i16[64], natural order), plane.
const COMPONENTS = memory.data(3 * 16, 16);
const DC_TABLE: usize = 0;
const AC_TABLE: usize = 4;
const QUANTIZERS: usize = 8;
const PLANE: usize = 12;

// The picture.
let width: i32 = 0;
let height: i32 = 0;
let componentCount: i32 = 0;
let hMax: i32 = 1;
let vMax: i32 = 1;
let mcusAcross: i32 = 0;
let mcusDown: i32 = 0;
let restartInterval: i32 = 0;
// The chroma components' samples across and down.
let chromaWidth: i32 = 0;
let chromaHeight: i32 = 0;
// Sample rows: bytes from one to the next, per component; luma MCU rows are vMax blocks high,
// chroma ones one.
let lumaStride: usize = 0;
let chromaStride: usize = 0;

// Memory.
let tables: usize = 0;
let tableInputAt: usize = 0;
let quantizerInputAt: usize = 0;
let coefficients: usize = 0;
let blueRow: usize = 0;
let redRow: usize = 0;
let sums: usize = 0;
let outputAt: usize = 0;
let outputRowCount: i32 = 0;
let outputStrideBytes: usize = 0;
let fileAt: usize = 0;
let fileLength: i32 = 0;
// The whole picture, rows of `width` pixels one after the other (0 when not laid out whole).
let pictureAt: usize = 0;

// Where decoding stands.
let mcuRowsDecoded: i32 = 0;
let mcusDecoded: i32 = 0;
let restartNumber: i32 = 0;
let nextRow: i32 = 0;
let broken: bool = false;

// @ts-ignore: decorator
@inline
function align(address: usize): usize {
  return (address + 15) & ~15;
}

// @ts-ignore: decorator
@inline
function field(component: i32, offset: usize): usize {
  return <usize>load<u32>(COMPONENTS + (<usize>component << 4) + offset);
}

// @ts-ignore: decorator
@inline
function setField(component: i32, offset: usize, value: usize): void {
  store<u32>(COMPONENTS + (<usize>component << 4) + offset, <u32>value);
}

// Lays out memory for a picture of `components` components (1: grey, 3: YCbCr with luma at
// `h` x `v` blocks per MCU) and a file of `length` bytes, with room for the whole picture and
// a band of its upright rows when `whole`; gives the address where the file goes, or 0 when
// memory cannot grow that far.
export function layOut(pictureWidth: i32, pictureHeight: i32, components: i32, h: i32, v: i32, interval: i32, length: i32, whole: bool): usize {
  width = pictureWidth;
  height = pictureHeight;
  componentCount = components;
  hMax = h;
  vMax = v;
  restartInterval = interval;
  mcusAcross = (width + 8 * h - 1) / (8 * h);
  mcusDown = (height + 8 * v - 1) / (8 * v);
  chromaWidth = (width + h - 1) / h;
  chromaHeight = (height + v - 1) / v;
  lumaStride = align(<usize>(mcusAcross * h * 8)) + 2 * MARGIN;
  chromaStride = align(<usize>(mcusAcross * 8)) + 2 * MARGIN;

  tables = align(__heap_base);
  tableInputAt = tables + TABLE_COUNT * TABLE_SIZE;
  quantizerInputAt = align(tableInputAt + INPUT_SIZE);
  let at = quantizerInputAt + 128;
  for (let c = 0; c < 3; c++) {
    setField(c, QUANTIZERS, at);
    at += 128;
  }
  coefficients = at;
  at += 128;
  for (let c = 0; c < components; c++) {
    setField(c, PLANE, at);
    at = align(at + <usize>(SLOTS * 8) * (c == 0 ? <usize>v * lumaStride : chromaStride) + SLACK);
  }
  const doubledChroma = align(<usize>(2 * chromaWidth)) + SLACK;
  blueRow = at;
  redRow = align(blueRow + doubledChroma);
  sums = align(redRow + doubledChroma) + MARGIN;
  outputAt = align(sums + 2 * align(<usize>chromaWidth) + SLACK);
  // Upright rows are as wide as the stored picture is high after a quarter turn.
  outputRowCount = whole ? BAND_ROWS : OUTPUT_ROWS;
  outputStrideBytes = align(<usize>(whole ? max(width, height) : width)) << 2;
  fileAt = align(outputAt + <usize>outputRowCount * outputStrideBytes + SLACK);
  fileLength = length;
  let end = <u64>(fileAt + <usize>length + SLACK);
  pictureAt = 0;
  if (whole) {
    pictureAt = align(<usize>end);
    end = <u64>pictureAt + <u64>width * <u64>height * 4 + SLACK;
  }
  const have = <u64>memory.size() << 16;
  if (end > have && (end > 0xffff0000 || memory.grow(<i32>((end - have + 0xffff) >> 16)) < 0)) return 0;
  return fileAt;
}

// Where the caller writes a DHT table's code counts and symbols for buildTable.
export function tableInput(): usize {
  return tableInputAt;
}

// Builds Huffman table `slot` (0..7) from what was written at tableInput; false for a table
// that libjpeg refuses.
export function buildTable(slot: i32, isDc: bool): bool {
  return buildHuffmanTable(tables + <usize>slot * TABLE_SIZE, tableInputAt, isDc);
}

// Where the caller writes a component's 64 quantizers (u16, zigzag order) for setComponent.
export function quantizerInput(): usize {
  return quantizerInputAt;
}

// Gives component `component` (in frame order) its Huffman tables and the quantizers written
// at quantizerInput.
export function setComponent(component: i32, dcSlot: i32, acSlot: i32): void {
  setField(component, DC_TABLE, tables + <usize>dcSlot * TABLE_SIZE);
  setField(component, AC_TABLE, tables + <usize>acSlot * TABLE_SIZE);
  const quantizers = field(component, QUANTIZERS);
  for (let k: usize = 0; k < 64; k++) {
    // libjpeg-turbo keeps quantizers in 16-bit signed lanes.
    store<i16>(quantizers + (<usize>load<u8>(NATURAL_ORDER + k) << 1), <i16>load<u16>(quantizerInputAt + (k << 1)));
  }
}

// Starts decoding the scan whose data starts at byte `dataStart` of the file.
export function begin(dataStart: i32): void {
  beginScanData(fileAt, fileLength, dataStart);
  memory.fill(coefficients, 0, 128);
  mcuRowsDecoded = 0;
  mcusDecoded = 0;
  restartNumber = 0;
  nextRow = 0;
  broken = false;
}

// The address of row `row` of a component's samples (its own rows: chroma ones are fewer).
// @ts-ignore: decorator
@inline
function sampleRow(component: i32, row: i32): usize {
  const rowsPerSlot = component == 0 ? 8 * vMax : 8;
  const slotRow = row / rowsPerSlot;
  const stride = component == 0 ? lumaStride : chromaStride;
  return field(component, PLANE) + <usize>((slotRow % SLOTS) * rowsPerSlot + row - slotRow * rowsPerSlot) * stride + MARGIN;
}

function decodeBlockInto(component: i32, out: usize, stride: usize): bool {
  const last = decodeBlock(coefficients, component, field(component, DC_TABLE), field(component, AC_TABLE));
  if (last == CORRUPT) return false;
  const quantizers = field(component, QUANTIZERS);
  if (last == 0) {
    idctDcOnly(<i32>load<i16>(coefficients), <i32>load<i16>(quantizers), out, stride);
    store<i16>(coefficients, 0);
  } else {
    idctBlock(coefficients, quantizers, out, stride);
    const zero = i32x4.splat(0);
    for (let i: usize = 0; i < 128; i += 16) v128.store(coefficients + i, zero);
  }
  return true;
}

// Decodes the next MCU row into its slot; false when the data is broken.
function decodeMcuRow(): bool {
  const lumaRow = mcuRowsDecoded * 8 * vMax;
  const chromaRow = mcuRowsDecoded * 8;
  for (let mx = 0; mx < mcusAcross; mx++) {
    if (restartInterval > 0 && mcusDecoded > 0 && mcusDecoded % restartInterval == 0) {
      if (!restart(restartNumber)) return false;
      restartNumber = (restartNumber + 1) & 7;
    }
    for (let by = 0; by < vMax; by++) {
      const row = sampleRow(0, lumaRow + by * 8) + <usize>(mx * hMax * 8);
      for (let bx = 0; bx < hMax; bx++) {
        if (!decodeBlockInto(0, row + <usize>(bx * 8), lumaStride)) return false;
      }
    }
    for (let c = 1; c < componentCount; c++) {
      if (!decodeBlockInto(c, sampleRow(c, chromaRow) + <usize>(mx * 8), chromaStride)) return false;
    }
    mcusDecoded++;
  }
  mcuRowsDecoded++;
  return dataHeld();
}

// Whether libjpeg upsamples this picture's chroma from the rows on either side (h2v2 and h1v2
// fancy upsampling; rows of at most two samples are only repeated when widened).
// @ts-ignore: decorator
@inline
function blendsRows(): bool {
  return vMax == 2 && !(hMax == 2 && chromaWidth <= 2);
}

// The chroma row on the other side of output row `row` from its nearest chroma row.
// @ts-ignore: decorator
@inline
function farChromaRow(row: i32): i32 {
  const near = row >> 1;
  return row & 1 ? min(near + 1, chromaHeight - 1) : max(near - 1, 0);
}

// The MCU rows that must be decoded before output row `row` can be made.
function mcuRowsFor(row: i32): i32 {
  let last = row / (8 * vMax);
  if (componentCount == 3 && blendsRows()) last = max(last, farChromaRow(row) >> 3);
  return last + 1;
}

// The chroma of output row `row` at its size into `out`.
// @ts-ignore: decorator
@inline
function chromaRowAtFullSize(component: i32, row: i32, out: usize): void {
  const near = row / vMax;
  if (hMax == 2 && chromaWidth <= 2) repeatRow(sampleRow(component, near), chromaWidth, out);
  else if (vMax == 1) widenRow(sampleRow(component, near), chromaWidth, out);
  else if (hMax == 2) widenBetweenRows(sampleRow(component, near), sampleRow(component, farChromaRow(row)), chromaWidth, sums, out);
  else blendRows(sampleRow(component, near), sampleRow(component, farChromaRow(row)), chromaWidth, row & 1 ? 2 : 1, out);
}

function makeRow(row: i32, out: usize): void {
  const luma = sampleRow(0, row);
  if (componentCount == 1) {
    greyRow(luma, width, out);
  } else if (hMax == 1 && vMax == 1) {
    yccRow(luma, sampleRow(1, row), sampleRow(2, row), width, out);
  } else {
    chromaRowAtFullSize(1, row, blueRow);
    chromaRowAtFullSize(2, row, redRow);
    yccRow(luma, blueRow, redRow, width, out);
  }
}

// Makes the next row as RGBA at `out` (writing up to 64 bytes past its end); false when the
// data is broken (and from then on).
function makeNextRow(out: usize): bool {
  const needed = mcuRowsFor(nextRow);
  while (mcuRowsDecoded < needed) {
    if (broken || !decodeMcuRow()) {
      broken = true;
      return false;
    }
  }
  makeRow(nextRow, out);
  nextRow++;
  return true;
}

// Makes up to `count` (at most outputRows) of the next rows as RGBA at outputAddress, one
// every outputStride bytes; gives how many, or CORRUPT when the data is broken (and from then
// on).
export function readRows(count: i32): i32 {
  if (broken) return CORRUPT;
  const rows = min(min(count, outputRowCount), height - nextRow);
  for (let i = 0; i < rows; i++) {
    if (!makeNextRow(outputAt + <usize>i * outputStrideBytes)) return CORRUPT;
  }
  return rows;
}

// Decodes every row of a picture laid out whole into its place (each row's overrun lands on
// the next row, made after it); false when the data is broken.
export function decodePicture(): bool {
  const rowBytes = <usize>width << 2;
  while (nextRow < height) {
    if (!makeNextRow(pictureAt + <usize>nextRow * rowBytes)) return false;
  }
  return !broken;
}

// Makes upright rows `first` .. `first + count - 1` (count at most outputRows), `uprightWidth`
// pixels each, of the decoded picture at outputAddress, one every outputStride bytes: upright
// pixel (x, y) is stored pixel `origin + x * stepX + y * stepY` (row-major pixel indices).
export function readUprightRows(origin: i32, stepX: i32, stepY: i32, uprightWidth: i32, first: i32, count: i32): void {
  orientRows(pictureAt, origin, stepX, stepY, uprightWidth, first, min(count, outputRowCount), outputAt, outputStrideBytes);
}

export function outputAddress(): usize {
  return outputAt;
}

export function outputRows(): i32 {
  return outputRowCount;
}

export function outputStride(): i32 {
  return <i32>outputStrideBytes;
}
