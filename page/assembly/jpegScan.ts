// The DC coefficients of a JPEG's scans: the hot loop of a gallery thumbnail, compiled to
// WebAssembly (AssemblyScript). A sequential scan's AC coefficients are only stepped over; of a
// progressive file, the DC scans are decoded (first scans and refinements) and its AC scans are
// passed by finding the marker after them. The caller lays out the file's data, one descriptor
// per component and the blocks of an MCU in linear memory; the offsets within a descriptor are
// exported so that it uses the same ones.

const LOOKUP_BITS: i32 = 9;
const LOOKUP_MASK: u64 = (1 << LOOKUP_BITS) - 1;
const STEP_BITS: i32 = 12;
const STEP_MASK: u64 = (1 << STEP_BITS) - 1;

// A component's descriptor: its Huffman tables (see jpegHuffman.ts), where its coefficients go
// (blocks in raster order, `STRIDE` to a row) and its blocks across and down in one MCU.
export const DC_LOOKUP: usize = 0; // i32[1 << LOOKUP_BITS]
export const AC_STEPS: usize = 2048; // i32[1 << STEP_BITS]
export const DC_MAX_CODE: usize = 18432; // i32[17]
export const DC_OFFSET: usize = 18512; // i32[17]
export const AC_MAX_CODE: usize = 18592; // i32[17]
export const AC_OFFSET: usize = 18672; // i32[17]
export const DC_SYMBOLS: usize = 18752; // u8[256]
export const AC_SYMBOLS: usize = 19008; // u8[256]
export const COEFFICIENTS: usize = 19264; // i32: address of i32[STRIDE * rows]
export const STRIDE: usize = 19268; // i32
export const BLOCKS_ACROSS: usize = 19272; // i32
export const BLOCKS_DOWN: usize = 19276; // i32
export const COMPONENT_SIZE: usize = 19456;
// An MCU's blocks: for each, i32 component index, row and column within the MCU.
export const LAYOUT_ENTRY_SIZE: usize = 12;

// What a scan holds of its blocks: DC and AC of a sequential scan; the DC first scan of a
// progressive file, its values shifted right by a point transform; or one more bit of the DC
// values (a refinement scan, one raw bit per block).
export const SEQUENTIAL: i32 = 0;
export const DC_FIRST: i32 = 1;
export const DC_REFINEMENT: i32 = 2;

const CORRUPT: i32 = -1;
const NEED_MORE: i32 = 1;
// More bytes than one MCU can take: at most 10 blocks of 64 codes of at most 31 bits, every
// byte doubled by stuffing.
const MCU_MARGIN: i32 = 16384;

// The bit reader's state between calls: the low `bits` bits of `acc` are the stream's next bits.
let pos: i32 = 0;
let acc: u64 = 0;
let bits: i32 = 0;
let atMarker: bool = false;
let zerosFed: i32 = 0;
// Where the scan stands: the next MCU and the DC predictions of the three components.
let mcu: i32 = 0;
let p0: i32 = 0;
let p1: i32 = 0;
let p2: i32 = 0;

// symbol << 8 | length of a long code, or -1.
function longCode(component: usize, maxCode: usize, offset: usize, symbols: usize): i32 {
  for (let length: i32 = LOOKUP_BITS + 1; length <= 16; length++) {
    const code = <i32>((acc >>> <u64>(bits - length)) & <u64>((1 << length) - 1));
    if (code <= load<i32>(component + maxCode + (<usize>length << 2))) {
      const index = load<i32>(component + offset + (<usize>length << 2)) + code;
      return (<i32>load<u8>(component + symbols + <usize>index) << 8) | length;
    }
  }
  return CORRUPT;
}

// Byte by byte, minding 0xFF bytes and markers, until at least 32 bits are there.
function refillSlowly(data: usize, length: i32): void {
  let p = pos;
  let a = acc;
  let b = bits;
  while (b < 32) {
    let byte: u64 = 0;
    if (!atMarker && p < length) {
      byte = <u64>load<u8>(data + <usize>p);
      if (byte != 0xff) p++;
      else if (p + 1 < length && load<u8>(data + <usize>p + 1) == 0) p += 2;
      else atMarker = true;
    } else atMarker = true;
    if (atMarker) {
      byte = 0;
      zerosFed += 8;
    }
    a = (a << 8) | byte;
    b += 8;
  }
  pos = p;
  acc = a;
  bits = b;
}

// Moves past the next restart marker; CORRUPT when there is another marker first, NEED_MORE
// when none is within the `length` bytes there are so far (`final`: there are no more).
function skipToRestart(data: usize, length: i32, final: bool): i32 {
  if (zerosFed > bits) return CORRUPT;
  let p = pos;
  while (p + 1 < length) {
    const a = load<u8>(data + <usize>p);
    const b = load<u8>(data + <usize>p + 1);
    if (a == 0xff && b != 0 && b != 0xff) break;
    p++;
  }
  if (p + 1 >= length) return final ? CORRUPT : NEED_MORE;
  const marker = load<u8>(data + <usize>p + 1);
  if (marker < 0xd0 || marker > 0xd7) return CORRUPT;
  startInterval(p + 2);
  return 0;
}

// Empties the bit buffer and the DC predictions, as at the start of the scan and after each
// restart marker; the data goes on at `at`.
function startInterval(at: i32): void {
  pos = at;
  acc = 0;
  bits = 0;
  zerosFed = 0;
  atMarker = false;
  p0 = 0;
  p1 = 0;
  p2 = 0;
}

// Starts a scan whose entropy-coded data begins at `data + start`.
export function beginScan(start: i32): void {
  startInterval(start);
  mcu = 0;
}

// Goes on with the scan begun by beginScan: `mcusAcross` x `mcusDown` MCUs of `kind`, with a
// restart marker every `interval` MCUs (0: none), over the `length` bytes from `data` that have
// arrived. The DC values are stored shifted left by `shift` (the scan's point transform), or a
// refinement's bit OR-ed in there. Unless `final` (all bytes are there), it stops before an MCU
// that could read past them and answers NEED_MORE; call again with more. Answers 0 when every
// MCU is done, CORRUPT when the data is broken.
export function continueScan(
  data: usize, length: i32, final: bool,
  components: usize, layout: usize, blocksPerMcu: i32,
  mcusAcross: i32, mcusDown: i32, interval: i32,
  kind: i32, shift: i32,
): i32 {
  const total = mcusAcross * mcusDown;
  for (; mcu < total; mcu++) {
    if (!final && pos + MCU_MARGIN > length) return NEED_MORE;
    if (interval > 0 && mcu > 0 && mcu % interval == 0) {
      const restart = skipToRestart(data, length, final);
      if (restart != 0) return restart;
    }
    const my = mcu / mcusAcross;
    const mx = mcu % mcusAcross;
    for (let b: i32 = 0; b < blocksPerMcu; b++) {
      const entry = layout + <usize>b * LAYOUT_ENTRY_SIZE;
      const c = load<i32>(entry);
      const component = components + <usize>c * COMPONENT_SIZE;
      const index = (my * load<i32>(component + BLOCKS_DOWN) + load<i32>(entry + 4)) * load<i32>(component + STRIDE)
        + mx * load<i32>(component + BLOCKS_ACROSS) + load<i32>(entry + 8);
      const coefficient = <usize>load<i32>(component + COEFFICIENTS) + (<usize>index << 2);
      if (kind == DC_REFINEMENT) {
        if (bits < 1) refillSlowly(data, length);
        bits -= 1;
        store<i32>(coefficient, load<i32>(coefficient) | (<i32>((acc >>> <u64>bits) & 1) << shift));
        continue;
      }
      const prediction = decodeDc(data, length, component, c);
      if (prediction == CORRUPT_DC) return CORRUPT;
      store<i32>(coefficient, prediction << shift);
      if (kind == SEQUENTIAL && !skipAc(data, length, component)) return CORRUPT;
    }
  }
  if (zerosFed > bits) return CORRUPT;
  return 0;
}

// No DC value comes near it (they take at most 16 bits).
const CORRUPT_DC: i32 = i32.MIN_VALUE;

// The block's DC value: its difference from the previous block's of component `c`, decoded.
// CORRUPT_DC when the data is broken.
// @ts-ignore: decorator
@inline
function decodeDc(data: usize, length: i32, component: usize, c: i32): i32 {
  if (bits < 32) refillSlowly(data, length);
  let entry = load<i32>(component + DC_LOOKUP + (<usize>((acc >>> <u64>(bits - LOOKUP_BITS)) & LOOKUP_MASK) << 2));
  if (entry == 0) entry = longCode(component, DC_MAX_CODE, DC_OFFSET, DC_SYMBOLS);
  if (entry < 0) return CORRUPT_DC;
  bits -= entry & 255;
  const size = entry >> 8;
  if (size > 16) return CORRUPT_DC;
  if (bits < size) refillSlowly(data, length);
  let prediction = c == 0 ? p0 : c == 1 ? p1 : p2;
  if (size > 0) {
    let diff = <i32>((acc >>> <u64>(bits - size)) & <u64>((1 << size) - 1));
    bits -= size;
    if (diff < (1 << (size - 1))) diff += 1 - (1 << size);
    prediction += diff;
    if (c == 0) p0 = prediction; else if (c == 1) p1 = prediction; else p2 = prediction;
  }
  return prediction;
}

// Steps over the block's AC coefficients, one or two symbols at a time (see acStepTable); a
// step that reaches the end of the block takes the first symbol only, since the next one may
// belong to the next block. False when the data is broken.
// @ts-ignore: decorator
@inline
function skipAc(data: usize, length: i32, component: usize): bool {
  const steps = component + AC_STEPS;
  let k: i32 = 1;
  let a = acc;
  let n = bits;
  while (k < 64) {
    if (n < 32) {
      if (!atMarker && pos + 4 <= length) {
        const word = load<u32>(data + <usize>pos);
        const inverted = ~word;
        if (((inverted - 0x01010101) & ~inverted & 0x80808080) == 0) {
          a = (a << 32) | <u64>bswap<u32>(word);
          n += 32;
          pos += 4;
        }
      }
      if (n < 32) {
        acc = a;
        bits = n;
        refillSlowly(data, length);
        a = acc;
        n = bits;
      }
    }
    const step = load<i32>(steps + (<usize>((a >>> <u64>(n - STEP_BITS)) & STEP_MASK) << 2));
    if (step != 0) {
      const first = (step >> 5) & 127;
      const single = k + first >= 64;
      n -= select<i32>(step & 31, (step >> 12) & 31, single);
      k += select<i32>(first, step >>> 17, single);
      continue;
    }
    acc = a;
    bits = n;
    const code = longCode(component, AC_MAX_CODE, AC_OFFSET, AC_SYMBOLS);
    if (code < 0) return false;
    const symbol = code >> 8;
    n -= (code & 255) + (symbol & 15);
    k += symbol == 0 ? 64 : (symbol >> 4) + 1;
  }
  acc = a;
  bits = n;
  return true;
}

// Where the reader stands in the data: after a scan, at or before the marker that follows it.
export function scanPosition(): i32 {
  return pos;
}

// A marker's second byte: not a stuffed zero, a fill byte or a restart marker, which all occur
// within entropy-coded data.
// @ts-ignore: decorator
@inline
function endsData(byte: u32): bool {
  return byte != 0 && byte != 0xff && (byte < 0xd0 || byte > 0xd7);
}

// The offset of the first marker at or after `from` that ends entropy-coded data, or -1 when
// there is none within the `length` bytes from `data`. Sixteen bytes at a time; only the 0xFF
// bytes among them are looked at closer.
export function findMarker(data: usize, from: i32, length: i32): i32 {
  const ff = i8x16.splat(-1);
  let p = from;
  // Each 0xFF must have its next byte within the data.
  for (; p + 17 <= length; p += 16) {
    let mask = i8x16.bitmask(i8x16.eq(v128.load(data + <usize>p), ff));
    while (mask != 0) {
      const at = p + ctz<i32>(mask);
      if (endsData(<u32>load<u8>(data + <usize>at + 1))) return at;
      mask &= mask - 1;
    }
  }
  for (; p + 1 < length; p++) {
    if (load<u8>(data + <usize>p) == 0xff && endsData(<u32>load<u8>(data + <usize>p + 1))) return p;
  }
  return -1;
}
