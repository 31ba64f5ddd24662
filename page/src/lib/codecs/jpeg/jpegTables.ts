// The tables that a JPEG file's scans are coded with, as its marker segments define them: the
// quantization tables, the Huffman tables and the restart interval. Segments before the
// first scan set them, and a progressive file may change them between its scans.

export interface HuffmanTable {
  // How many codes there are of each length 1..16.
  counts: Uint8Array;
  // The symbols in code order.
  symbols: Uint8Array;
}

// A file, or a part of it, that the block averages do not take.
export class UnsupportedJpeg extends Error {}

export const unsupported = (): never => {
  throw new UnsupportedJpeg();
};

export const DQT = 0xdb;
export const DHT = 0xc4;
export const DRI = 0xdd;

export class JpegTables {
  // Each quantization table's 64 quantizers, in zigzag order as stored (the first is the DC's).
  readonly quantizers: Array<Uint16Array | undefined> = [];
  readonly dc: Array<HuffmanTable | undefined> = [];
  readonly ac: Array<HuffmanTable | undefined> = [];
  // MCUs between restart markers; 0 when there are none.
  restartInterval = 0;

  // Reads the segment from `data` to `end` if `marker` defines tables; false for any other
  // marker. Throws UnsupportedJpeg on a malformed table.
  read(marker: number, bytes: Uint8Array, data: number, end: number): boolean {
    if (marker === DQT) this.readQuantizers(bytes, data, end);
    else if (marker === DHT) this.readHuffmanTables(bytes, data, end);
    else if (marker === DRI) this.restartInterval = end - data === 2 ? (bytes[data] << 8) | bytes[data + 1] : unsupported();
    else return false;
    return true;
  }

  private readQuantizers(bytes: Uint8Array, at: number, end: number): void {
    while (at < end) {
      const wide = bytes[at] >> 4;
      const table = bytes[at] & 15;
      const size = wide ? 128 : 64;
      if (wide > 1 || table > 3 || at + 1 + size > end) unsupported();
      this.quantizers[table] = Uint16Array.from({ length: 64 }, (_, i) => (wide ? (bytes[at + 1 + 2 * i] << 8) | bytes[at + 2 + 2 * i] : bytes[at + 1 + i]));
      at += 1 + size;
    }
    if (at !== end) unsupported();
  }

  private readHuffmanTables(bytes: Uint8Array, at: number, end: number): void {
    while (at < end) {
      const kind = bytes[at] >> 4;
      const slot = bytes[at] & 15;
      if (kind > 1 || slot > 3 || at + 17 > end) unsupported();
      const counts = bytes.slice(at + 1, at + 17);
      const total = counts.reduce((sum, count) => sum + count, 0);
      if (total === 0 || total > 256 || at + 17 + total > end) unsupported();
      const table = { counts, symbols: bytes.slice(at + 17, at + 17 + total) };
      (kind === 0 ? this.dc : this.ac)[slot] = table;
      at += 17 + total;
    }
  }
}
