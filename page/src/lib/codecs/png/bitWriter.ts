// An LSB-first bit stream into a growing byte buffer, as deflate writes its data.
// `buffer` holds fewer than 16 pending bits between calls; hot loops may take `bytes`, `length`,
// `buffer` and `count` into locals and put them back.
export class BitWriter {
  bytes: Uint8Array;
  length = 0;
  buffer = 0;
  count = 0;

  constructor(capacity = 1 << 16) {
    this.bytes = new Uint8Array(capacity);
  }

  // Makes room for `more` bytes after what has been written (pending bits included).
  reserve(more: number): void {
    const needed = this.length + more + 8;
    if (needed <= this.bytes.length) return;
    const grown = new Uint8Array(Math.max(needed, Math.ceil(this.bytes.length * 1.5)));
    grown.set(this.bytes.subarray(0, this.length));
    this.bytes = grown;
  }

  // Writes the `bits` low bits of `value` (at most 16 bits at once).
  bits(value: number, bits: number): void {
    this.buffer |= value << this.count;
    this.count += bits;
    if (this.count >= 16) {
      this.bytes[this.length++] = this.buffer;
      this.bytes[this.length++] = this.buffer >>> 8;
      this.buffer >>>= 16;
      this.count -= 16;
    }
  }

  // Pads with zero bits up to the next byte boundary and writes out every pending bit.
  alignToByte(): void {
    while (this.count > 0) {
      this.bytes[this.length++] = this.buffer;
      this.buffer >>>= 8;
      this.count = Math.max(0, this.count - 8);
    }
    this.buffer = 0;
  }

  // Appends whole bytes; the stream must be at a byte boundary.
  append(data: Uint8Array, start: number, end: number): void {
    this.reserve(end - start);
    this.bytes.set(data.subarray(start, end), this.length);
    this.length += end - start;
  }

  // The bytes written so far (a view, not a copy).
  written(): Uint8Array {
    return this.bytes.subarray(0, this.length);
  }
}
