// The marker segments of a JPEG file, walked from its start-of-image marker.

export interface JpegSegment {
  marker: number;
  // Where the segment's data begins, and where its length says the segment ends (which may lie
  // past the bytes there are).
  data: number;
  end: number;
}

// The segments in order. Stops where the bytes end or where a byte that should begin a marker
// does not; gives none for bytes that do not start with the start-of-image marker.
export function* jpegSegments(bytes: Uint8Array): Generator<JpegSegment> {
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return;
  let at = 2;
  while (at + 4 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    const end = at + 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
    yield { marker, data: at + 4, end };
    at = end;
  }
}

// Start-of-frame markers: every SOFn but the DHT (C4), JPG (C8) and DAC (CC) markers in that range.
export function isStartOfFrame(marker: number): boolean {
  return marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
}
