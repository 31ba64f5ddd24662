// The average of every 8 x 8 block of a JPEG, per component: the DC coefficients of its scans,
// decoded by the WebAssembly module (jpegScanModule.ts) while the file's bytes arrive. A
// sequential scan's AC coefficients are only stepped over; a progressive file's DC scans are
// decoded (first scans and refinements) and its AC scans passed without decoding. No inverse
// transform runs, which makes this several times faster than a full decode.
import type { JpegFrame } from './jpegFrame';
import { readScanHeader, type JpegScan } from './jpegScanHeader';
import { constant, giveBack, reserve, SCAN_DONE, SCAN_NEEDS_MORE, takeInstance, writeDescriptor } from './jpegScanModule';
import { UnsupportedJpeg, unsupported } from './jpegTables';

export interface BlockPlane {
  // Blocks across and down, padding blocks included.
  width: number;
  height: number;
  // Sampling factors of the component.
  h: number;
  v: number;
  // The block averages as sample values, 0..255.
  values: Uint8ClampedArray;
}

// A scan whose DC values are being decoded: the arguments of the module's continueScan.
interface ScanRun {
  mcusAcross: number;
  mcusDown: number;
  blocksPerMcu: number;
  interval: number;
  kind: number;
  shift: number;
}

// Where the decoder stands in the file.
type Place =
  | { at: 'markers'; offset: number } // a marker is due at `offset`
  | { at: 'scan'; run: ScanRun }
  | { at: 'search'; from: number } // the marker that ends a scan's data is looked for
  | { at: 'end'; decoded: boolean };

const SOS = 0xda;
const EOI = 0xd9;
const COM = 0xfe;
const isApplicationMarker = (marker: number) => marker >= 0xe0 && marker <= 0xef;

// A point transform larger than this is invalid (libjpeg's limit).
const MAX_POINT_TRANSFORM = 13;
// A component whose DC values no scan has begun yet.
const NOT_BEGUN = -1;

// Each component's plane of blocks: blocks across and down, padding included.
function planeSizes(frame: JpegFrame): Array<{ stride: number; rows: number }> {
  if (frame.components.length === 1) {
    const own = ownBlocks(frame, 0);
    return [{ stride: own.across, rows: own.down }];
  }
  const mcusAcross = Math.ceil(frame.width / (8 * frame.hMax));
  const mcusDown = Math.ceil(frame.height / (8 * frame.vMax));
  return frame.components.map(({ h, v }) => ({ stride: mcusAcross * h, rows: mcusDown * v }));
}

// The blocks across and down of component `c` alone, as a scan of it alone codes them: over
// its own size, without padding to MCUs.
function ownBlocks({ width, height, hMax, vMax, components }: JpegFrame, c: number): { across: number; down: number } {
  const { h, v } = components[c];
  return { across: Math.ceil(Math.ceil((width * h) / hMax) / 8), down: Math.ceil(Math.ceil((height * v) / vMax) / 8) };
}

// Decodes the block averages of a JPEG file while its bytes arrive: `add` each piece in order
// (from the file's first byte), and `finish` once all are there. A sequential file is done
// once each component's scan is; a progressive one once its data ends, every component's DC
// values complete to their last bit. A decoder holds a WebAssembly instance of its own until it
// finishes.
export class BlockAverageDecoder {
  private readonly module = takeInstance();
  private readonly descriptors = 65536;
  private readonly descriptorSize: number;
  private readonly layout: number;
  private readonly planes: Array<{ stride: number; rows: number; at: number }>;
  private readonly data: number;
  private readonly kinds: { sequential: number; dcFirst: number; dcRefinement: number };
  // Per component: the point transform of its DC values so far (0 once complete), and the DC
  // quantizer taken when its first scan begins. A refinement comes only after the component's
  // first scan, which has stored every block that is shown (so a spare instance's old blocks
  // need no clearing).
  private readonly approximation: number[];
  private readonly quantizers: number[];
  private received = 0;
  private place: Place;
  private finished = false;

  constructor(private readonly frame: JpegFrame) {
    const module = this.module;
    this.descriptorSize = constant(module, 'COMPONENT_SIZE');
    this.kinds = { sequential: constant(module, 'SEQUENTIAL'), dcFirst: constant(module, 'DC_FIRST'), dcRefinement: constant(module, 'DC_REFINEMENT') };
    this.approximation = frame.components.map(() => NOT_BEGUN);
    this.quantizers = frame.components.map(() => 0);
    // Memory: the first page is the module's own; then descriptors, an MCU's layout, the
    // coefficient planes and the file.
    this.layout = this.descriptors + this.descriptorSize * frame.components.length;
    const mostBlocksPerMcu = frame.components.reduce((sum, { h, v }) => sum + h * v, 0);
    let end = this.layout + constant(module, 'LAYOUT_ENTRY_SIZE') * mostBlocksPerMcu;
    this.planes = planeSizes(frame).map((plane) => {
      const at = end;
      end += plane.stride * plane.rows * 4;
      return { ...plane, at };
    });
    this.data = end;
    try {
      reserve(module.memory, this.data);
    } catch (error) {
      giveBack(module);
      throw error;
    }
    this.place = { at: 'markers', offset: frame.firstScan };
  }

  // Takes the next piece of the file and decodes what it can.
  add(piece: Uint8Array): void {
    if (this.finished) return;
    reserve(this.module.memory, this.data + this.received + piece.length);
    new Uint8Array(this.module.memory.buffer).set(piece, this.data + this.received);
    this.received += piece.length;
    this.advance(false);
  }

  // The block averages of every component, in the frame's order, once all bytes are there;
  // null when the data is broken or the DC values are not complete.
  finish(): BlockPlane[] | null {
    if (this.finished) return null;
    this.finished = true;
    try {
      this.advance(true);
      return this.place.at === 'end' && this.place.decoded ? this.blockPlanes() : null;
    } finally {
      giveBack(this.module);
    }
  }

  // Goes as far as the bytes so far allow (`final`: all are there).
  private advance(final: boolean): void {
    try {
      for (let next = this.step(final); next; next = this.step(final)) this.place = next;
    } catch (error) {
      if (!(error instanceof UnsupportedJpeg)) throw error;
      this.place = { at: 'end', decoded: false };
    }
  }

  // The place after the next step, or null when the step waits for more bytes (or the end).
  private step(final: boolean): Place | null {
    const place = this.place;
    switch (place.at) {
      case 'markers':
        return this.readMarker(place.offset, final);
      case 'scan':
        return this.continueScan(place.run, final);
      case 'search': {
        const marker = this.module.findMarker(this.data, place.from, this.received);
        if (marker >= 0) return { at: 'markers', offset: marker };
        if (final) unsupported();
        place.from = Math.max(place.from, this.received - 1);
        return null;
      }
      case 'end':
        return null;
    }
  }

  // The file's bytes so far (a new view each time: the memory may have grown).
  private bytes(): Uint8Array {
    return new Uint8Array(this.module.memory.buffer, this.data, this.received);
  }

  // Reads the marker segment at `offset`, a scan's header or the tables between scans.
  private readMarker(offset: number, final: boolean): Place | null {
    const bytes = this.bytes();
    const waiting = () => (final ? unsupported() : null);
    if (offset + 2 > bytes.length) return waiting();
    if (bytes[offset] !== 0xff) unsupported();
    const marker = bytes[offset + 1];
    if (marker === 0xff) return { at: 'markers', offset: offset + 1 }; // a fill byte
    if (marker === EOI) return { at: 'end', decoded: this.frame.progressive && this.approximation.every((a) => a === 0) };
    if (offset + 4 > bytes.length) return waiting();
    const data = offset + 4;
    const end = offset + 2 + ((bytes[offset + 2] << 8) | bytes[offset + 3]);
    if (end < data) unsupported();
    if (end > bytes.length) return waiting();
    if (marker === SOS) return this.beginScan(readScanHeader(bytes, data, end, this.frame.components.map((c) => c.id)));
    if (!this.frame.tables.read(marker, bytes, data, end) && !isApplicationMarker(marker) && marker !== COM) unsupported();
    return { at: 'markers', offset: end };
  }

  // Where a scan takes the decoder: into decoding its DC values, or past an AC scan.
  private beginScan(scan: JpegScan): Place {
    const { spectralStart, spectralEnd, approximationHigh: high, approximationLow: low } = scan;
    const components = scan.components.map((c) => c.index);
    const state = components.map((c) => this.approximation[c]);
    if (!this.frame.progressive) {
      if (spectralStart !== 0 || spectralEnd !== 63 || high !== 0 || low !== 0 || state.some((a) => a !== NOT_BEGUN)) unsupported();
      return this.decodeScan(scan, this.kinds.sequential);
    }
    if (low > MAX_POINT_TRANSFORM || spectralEnd > 63 || spectralEnd < spectralStart) unsupported();
    if (spectralStart > 0) {
      // AC coefficients, which the block averages do not need; libjpeg takes them only after
      // the component's DC first scan.
      if (components.length !== 1 || state[0] === NOT_BEGUN) unsupported();
      return { at: 'search', from: scan.dataStart };
    }
    if (spectralEnd !== 0) unsupported();
    if (high === 0) {
      if (state.some((a) => a !== NOT_BEGUN)) unsupported();
      return this.decodeScan(scan, this.kinds.dcFirst);
    }
    if (low !== high - 1 || state.some((a) => a !== high)) unsupported();
    return this.decodeScan(scan, this.kinds.dcRefinement);
  }

  // Sets the module on the scan's DC values.
  private decodeScan(scan: JpegScan, kind: number): Place {
    const { frame, module } = this;
    const { tables } = frame;
    const interleaved = scan.components.length > 1;
    const entries: number[] = [];
    for (const { index, dcSlot, acSlot } of scan.components) {
      const { h, v, quantTable } = frame.components[index];
      if (this.approximation[index] === NOT_BEGUN) this.quantizers[index] = (tables.quantizers[quantTable] ?? unsupported())[0];
      this.approximation[index] = scan.approximationLow;
      const [across, down] = interleaved ? [h, v] : [1, 1];
      const plane = this.planes[index];
      writeDescriptor(
        module,
        this.descriptors + index * this.descriptorSize,
        { coefficients: plane.at, stride: plane.stride, blocksAcross: across, blocksDown: down },
        kind === this.kinds.dcRefinement ? undefined : (tables.dc[dcSlot] ?? unsupported()),
        kind === this.kinds.sequential ? (tables.ac[acSlot] ?? unsupported()) : undefined,
      );
      for (let by = 0; by < down; by++) for (let bx = 0; bx < across; bx++) entries.push(index, by, bx);
    }
    new Int32Array(module.memory.buffer).set(entries, this.layout / 4);
    const own = ownBlocks(frame, scan.components[0].index);
    module.beginScan(scan.dataStart);
    return {
      at: 'scan',
      run: {
        mcusAcross: interleaved ? Math.ceil(frame.width / (8 * frame.hMax)) : own.across,
        mcusDown: interleaved ? Math.ceil(frame.height / (8 * frame.vMax)) : own.down,
        blocksPerMcu: entries.length / 3,
        interval: tables.restartInterval,
        kind,
        shift: scan.approximationLow,
      },
    };
  }

  // Decodes what has arrived of the scan; after its last MCU, a sequential file whose every
  // component is decoded is done, else the next marker is looked for.
  private continueScan(run: ScanRun, final: boolean): Place | null {
    const module = this.module;
    const status = module.continueScan(
      this.data, this.received, final,
      this.descriptors, this.layout, run.blocksPerMcu,
      run.mcusAcross, run.mcusDown, run.interval,
      run.kind, run.shift,
    );
    if (status === SCAN_NEEDS_MORE && !final) return null;
    if (status !== SCAN_DONE) unsupported();
    if (!this.frame.progressive && this.approximation.every((a) => a === 0)) return { at: 'end', decoded: true };
    return { at: 'search', from: module.scanPosition() };
  }

  private blockPlanes(): BlockPlane[] {
    return this.planes.map((plane, c) => {
      const coefficients = new Int32Array(this.module.memory.buffer, plane.at, plane.stride * plane.rows);
      const quantizer = this.quantizers[c];
      const values = new Uint8ClampedArray(coefficients.length);
      // The DC coefficient is 8 times the block's mean less 128, before quantization; rounded
      // half up, as libjpeg scales.
      for (let i = 0; i < coefficients.length; i++) values[i] = ((coefficients[i] * quantizer + 4) >> 3) + 128;
      return { width: plane.stride, height: plane.rows, h: this.frame.components[c].h, v: this.frame.components[c].v, values };
    });
  }
}
