// Length-limited Huffman codes for deflate: optimal code lengths by the in-place method of
// Moffat and Katajainen ("In-place calculation of minimum-redundancy codes", 1995), brought
// within the length limit by moving codes down the tree until the code is complete again (as
// miniz does), and the canonical codes for those lengths (RFC 1951, 3.2.2), bit-reversed because
// deflate sends Huffman codes starting from their first bit.

// Turns weights sorted in ascending order into code lengths, in place.
function minimumRedundancy(a: Float64Array, n: number): void {
  a[0] += a[1];
  let root = 0;
  let leaf = 2;
  for (let next = 1; next < n - 1; next++) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = next;
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = next;
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (let next = n - 3; next >= 0; next--) a[next] = a[a[next]] + 1;
  let available = 1;
  let used = 0;
  let depth = 0;
  let root2 = n - 2;
  let next = n - 1;
  while (available > 0) {
    while (root2 >= 0 && a[root2] === depth) {
      used++;
      root2--;
    }
    while (available > used) {
      a[next--] = depth;
      available--;
    }
    available = 2 * used;
    depth++;
    used = 0;
  }
}

// Number of codes per length (index 1 ..), brought to at most `limit` bits with the code kept
// complete: too long codes are cut to the limit, then codes move down a level until the Kraft
// sum is exactly one again.
function limitLengths(countPerLength: number[], limit: number): void {
  for (let length = limit + 1; length < countPerLength.length; length++) {
    countPerLength[limit] += countPerLength[length];
    countPerLength[length] = 0;
  }
  let total = 0;
  for (let length = limit; length > 0; length--) total += (countPerLength[length] ?? 0) * 2 ** (limit - length);
  while (total !== 2 ** limit) {
    countPerLength[limit]--;
    for (let length = limit - 1; length > 0; length--) {
      if (countPerLength[length]) {
        countPerLength[length]--;
        countPerLength[length + 1] += 2;
        break;
      }
    }
    total--;
  }
}

// Code lengths (0 for symbols of frequency 0) of a prefix code whose codes are at most `limit`
// bits long: optimal when the limit does not bind, nearly so when it does. A single used
// symbol gets length 1. 2^limit must be at least the number of used symbols.
export function codeLengths(frequencies: ArrayLike<number>, limit: number): Uint8Array {
  const lengths = new Uint8Array(frequencies.length);
  const used: number[] = [];
  for (let symbol = 0; symbol < frequencies.length; symbol++) if (frequencies[symbol] > 0) used.push(symbol);
  if (used.length === 0) return lengths;
  if (used.length === 1) {
    lengths[used[0]] = 1;
    return lengths;
  }
  if (used.length > 2 ** limit) throw new RangeError('Too many symbols for the code length limit');
  used.sort((x, y) => frequencies[x] - frequencies[y] || x - y);
  const n = used.length;
  const work = Float64Array.from(used, (symbol) => frequencies[symbol]);
  minimumRedundancy(work, n);
  const countPerLength: number[] = new Array(Math.max(limit, work[0]) + 1).fill(0);
  for (let i = 0; i < n; i++) countPerLength[work[i]]++;
  limitLengths(countPerLength, limit);
  // The most frequent symbols (at the end of `used`) take the shortest codes.
  let next = n;
  for (let length = 1; length <= limit; length++) {
    for (let k = countPerLength[length]; k > 0; k--) lengths[used[--next]] = length;
  }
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
