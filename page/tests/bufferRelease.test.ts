import { describe, expect, it } from 'vitest';
import { releaseBuffer } from '../src/lib/memory/bufferRelease';

describe('releaseBuffer', () => {
  it('empties the buffer and every view on it', () => {
    const bytes = new Uint8Array(1024).fill(7);
    const view = bytes.subarray(100, 200);
    releaseBuffer(bytes.buffer);
    expect(bytes.buffer.byteLength).toBe(0);
    expect(bytes.length).toBe(0);
    expect(view.length).toBe(0);
  });
});
