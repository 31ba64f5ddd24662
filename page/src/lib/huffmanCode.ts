// Length-limited Huffman codes for deflate: optimal code lengths by package-merge
// (Larmore and Hirschberg), and the canonical codes for those lengths (RFC 1951, 3.2.2),
// bit-reversed because deflate sends Huffman codes starting from their first bit.

interface Item {
  weight: number;
  symbol: number; // -1 for a package
  left?: Item;
  right?: Item;
}

function mergeByWeight(a: Item[], b: Item[]): Item[] {
  const merged: Item[] = [];
  let i = 0;
  let j = 0;
  while (i < a.length || j < b.length) {
    if (j >= b.length || (i < a.length && a[i].weight <= b[j].weight)) merged.push(a[i++]);
    else merged.push(b[j++]);
  }
  return merged;
}

function countLeaves(item: Item, lengths: Uint8Array): void {
  if (item.symbol >= 0) {
    lengths[item.symbol] += 1;
    return;
  }
  countLeaves(item.left!, lengths);
  countLeaves(item.right!, lengths);
}

// Code lengths (0 for symbols of frequency 0) of an optimal prefix code whose codes are at most
// `limit` bits long. A single used symbol gets length 1. 2^limit must be at least the number of
// used symbols.
export function codeLengths(frequencies: ArrayLike<number>, limit: number): Uint8Array {
  const lengths = new Uint8Array(frequencies.length);
  const leaves: Item[] = [];
  for (let symbol = 0; symbol < frequencies.length; symbol++) {
    if (frequencies[symbol] > 0) leaves.push({ weight: frequencies[symbol], symbol });
  }
  if (leaves.length === 0) return lengths;
  if (leaves.length === 1) {
    lengths[leaves[0].symbol] = 1;
    return lengths;
  }
  if (leaves.length > 2 ** limit) throw new RangeError('Too many symbols for the code length limit');
  leaves.sort((a, b) => a.weight - b.weight || a.symbol - b.symbol);
  let list = leaves;
  for (let level = 1; level < limit; level++) {
    const packages: Item[] = [];
    for (let i = 0; i + 1 < list.length; i += 2) {
      packages.push({ weight: list[i].weight + list[i + 1].weight, symbol: -1, left: list[i], right: list[i + 1] });
    }
    list = mergeByWeight(leaves, packages);
  }
  for (const item of list.slice(0, 2 * leaves.length - 2)) countLeaves(item, lengths);
  return lengths;
}

function reverseBits(value: number, bits: number): number {
  let reversed = 0;
  for (let i = 0; i < bits; i++) {
    reversed = (reversed << 1) | (value & 1);
    value >>>= 1;
  }
  return reversed;
}

// The canonical codes of the given lengths, each bit-reversed for an LSB-first bit stream.
export function canonicalCodes(lengths: Uint8Array): Uint16Array {
  const maxLength = Math.max(0, ...lengths);
  const countPerLength = new Uint16Array(maxLength + 1);
  for (const length of lengths) if (length > 0) countPerLength[length] += 1;
  const nextCode = new Uint16Array(maxLength + 2);
  let code = 0;
  for (let bits = 1; bits <= maxLength; bits++) {
    code = (code + countPerLength[bits - 1]) << 1;
    nextCode[bits] = code;
  }
  const codes = new Uint16Array(lengths.length);
  for (let symbol = 0; symbol < lengths.length; symbol++) {
    const length = lengths[symbol];
    if (length > 0) codes[symbol] = reverseBits(nextCode[length]++, length);
  }
  return codes;
}
