// CRC-32 (ISO 3309, as PNG chunks use it), eight bytes a step through eight tables.

const TABLES = memory.data(8 * 256 * 4);

function makeTables(): void {
  for (let n: u32 = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    store<u32>(TABLES + (<usize>n << 2), c);
  }
  for (let n: usize = 0; n < 256; n++) {
    for (let t: usize = 1; t < 8; t++) {
      const previous = load<u32>(TABLES + ((t - 1) << 10) + (n << 2));
      store<u32>(TABLES + (t << 10) + (n << 2), load<u32>(TABLES + (<usize>(previous & 0xff) << 2)) ^ (previous >>> 8));
    }
  }
}
makeTables();

// @ts-ignore: decorator
@inline
function entry(table: usize, byte: u32): u32 {
  return load<u32>(TABLES + (table << 10) + (<usize>byte << 2));
}

// Continues `crc` (0 to start) over `length` bytes at `data`.
export function crc32(data: usize, length: i32, crc: u32): u32 {
  let c = ~crc;
  let at = data;
  const end = data + <usize>length;
  for (; at + 8 <= end; at += 8) {
    const low = c ^ load<u32>(at);
    const high = load<u32>(at, 4);
    c = entry(7, low & 0xff) ^ entry(6, (low >>> 8) & 0xff) ^ entry(5, (low >>> 16) & 0xff) ^ entry(4, low >>> 24) ^
      entry(3, high & 0xff) ^ entry(2, (high >>> 8) & 0xff) ^ entry(1, (high >>> 16) & 0xff) ^ entry(0, high >>> 24);
  }
  for (; at < end; at++) c = entry(0, (c ^ load<u8>(at)) & 0xff) ^ (c >>> 8);
  return ~c;
}
