// Whether a decoded image is opaque everywhere, told from the start of its file: JPEG has no
// alpha; a PNG whose colour type has no alpha and that has no transparency chunk is opaque.
// Anything else may have transparent pixels.

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const PNG_GREY = 0;
const PNG_RGB = 2;

function startsWith(bytes: Uint8Array, prefix: readonly number[]): boolean {
  return prefix.every((byte, index) => bytes[index] === byte);
}

function chunkType(bytes: Uint8Array, at: number): string {
  return String.fromCharCode(...bytes.subarray(at + 4, at + 8));
}

// `head` is the file's first bytes (enough to reach the first IDAT chunk of a PNG).
export function isOpaqueImage(head: Uint8Array): boolean {
  if (startsWith(head, [0xff, 0xd8, 0xff])) return true;
  if (!startsWith(head, PNG_SIGNATURE)) return false;
  const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
  if (head.length < 33 || chunkType(head, 8) !== 'IHDR') return false;
  const colourType = head[25];
  if (colourType !== PNG_GREY && colourType !== PNG_RGB) return false;
  for (let at = 8; at + 8 <= head.length; at += 12 + view.getUint32(at)) {
    const type = chunkType(head, at);
    if (type === 'tRNS') return false;
    if (type === 'IDAT') return true;
  }
  return false;
}
