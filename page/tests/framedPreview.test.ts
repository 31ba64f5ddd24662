// Which of the worker's answers the preview draws: the photo shown now with the settings wanted
// now, the photo itself once it has come, and nothing of a photo stepped away from.
import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/lib/workers/imageWorkerClient', () => ({
  previewStandInInWorker: vi.fn(),
  previewPhotoInWorker: vi.fn(),
  previewFrameInWorker: vi.fn(),
}));

import { FramedPreview, type PreviewFrame } from '../src/lib/pipeline/framedPreview';
import { DEFAULT_PROCESSING_OPTIONS } from '../src/lib/store/processingOptions';
import { previewFrameInWorker, previewPhotoInWorker, previewStandInInWorker } from '../src/lib/workers/imageWorkerClient';
import type { PreviewRequest } from '../src/lib/workers/workerJobs';

// A call to the worker, answered when the test says.
interface Pending {
  kind: 'stand-in' | 'photo' | 'frame';
  request: PreviewRequest;
  signal: AbortSignal;
  answer(photo: boolean): Promise<void>;
}

let calls: Pending[];

function pending(kind: Pending['kind']) {
  return (request: PreviewRequest, ...rest: unknown[]) => {
    const signal = rest[rest.length - 1] as AbortSignal;
    return new Promise<PreviewFrame>((resolve) => {
      calls.push({
        kind,
        request,
        signal,
        async answer(photo) {
          resolve({ image: { close: vi.fn() } as unknown as ImageBitmap, width: 6000, height: 4800, photo });
          await new Promise((settled) => setTimeout(settled, 0));
        },
      });
    });
  };
}

const call = (kind: Pending['kind'], at = -1) => calls.filter((c) => c.kind === kind).at(at)!;
const box = { width: 740, height: 520 };
const blurred = { ...DEFAULT_PROCESSING_OPTIONS, useBlurredBackground: true };

let drawn: PreviewFrame[];
let preview: FramedPreview;

beforeEach(() => {
  calls = [];
  drawn = [];
  vi.mocked(previewStandInInWorker).mockImplementation(pending('stand-in'));
  vi.mocked(previewPhotoInWorker).mockImplementation(pending('photo'));
  vi.mocked(previewFrameInWorker).mockImplementation(pending('frame'));
  preview = new FramedPreview({ draw: (frame) => drawn.push(frame), fail: (error) => { throw error; } });
});

describe('FramedPreview', () => {
  it('draws the thumbnail standing in, then the photo, and no stand-in after the photo', async () => {
    preview.show(new Blob(['a']), 'data:image/jpeg;base64,', DEFAULT_PROCESSING_OPTIONS, box);
    expect(calls.map((c) => c.kind)).toEqual(['stand-in', 'photo']);
    await call('stand-in').answer(false);
    await call('photo').answer(true);
    expect(drawn.map((frame) => frame.photo)).toEqual([false, true]);

    preview.show(new Blob(['b']), 'data:image/jpeg;base64,', DEFAULT_PROCESSING_OPTIONS, box);
    await call('photo').answer(true);
    await call('stand-in').answer(false);
    expect(drawn.map((frame) => frame.photo)).toEqual([false, true, true]);
  });

  it('frames the photo again when it comes framed with settings changed meanwhile', async () => {
    preview.show(new Blob(['a']), 'data:image/jpeg;base64,', DEFAULT_PROCESSING_OPTIONS, box);
    await call('stand-in').answer(false);
    preview.update(blurred, box);
    expect(call('frame').request.options).toBe(blurred);
    await call('frame').answer(false);
    await call('photo').answer(true);
    // Not drawn: framed with the old settings; framed again from the photo the worker keeps.
    expect(drawn.map((frame) => frame.photo)).toEqual([false, false]);
    expect(calls.filter((c) => c.kind === 'frame')).toHaveLength(2);
    expect(call('frame').request.options).toBe(blurred);
    await call('frame').answer(true);
    expect(drawn.map((frame) => frame.photo)).toEqual([false, false, true]);
  });

  it('aborts what is under way for the photo stepped away from and draws nothing of it', async () => {
    preview.show(new Blob(['a']), 'data:image/jpeg;base64,', DEFAULT_PROCESSING_OPTIONS, box);
    const first = [call('stand-in'), call('photo')];
    preview.show(new Blob(['b']), 'data:image/jpeg;base64,', DEFAULT_PROCESSING_OPTIONS, box);
    expect(first.every((c) => c.signal.aborted)).toBe(true);
    expect(call('photo').request.key).not.toBe(first[1].request.key);
    for (const c of first) await c.answer(true);
    expect(drawn).toEqual([]);
  });

  it('reads the photo again only when the box grows', () => {
    preview.show(new Blob(['a']), 'data:image/jpeg;base64,', DEFAULT_PROCESSING_OPTIONS, box);
    preview.update(DEFAULT_PROCESSING_OPTIONS, { width: 600, height: 400 });
    expect(calls.filter((c) => c.kind === 'photo')).toHaveLength(1);
    preview.update(DEFAULT_PROCESSING_OPTIONS, { width: 1200, height: 800 });
    expect(calls.filter((c) => c.kind === 'photo')).toHaveLength(2);
  });
});
