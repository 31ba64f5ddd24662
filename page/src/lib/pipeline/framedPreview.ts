// The framed preview of one photo at a time, framed in the image worker by the export's own
// painting: the gallery's thumbnail stands in at once, and the photo itself, reduced to the
// preview's box, replaces it once read. Every change of settings frames again from what the
// worker keeps. Showing another photo aborts what is still under way for the last one.
import type { ProcessingOptions } from '../store/processingOptions';
import {
  previewFrameInWorker,
  previewPhotoInWorker,
  previewStandInInWorker,
} from '../workers/imageWorkerClient';
import type { PreviewBox, PreviewFrame } from '../workers/workerJobs';

export type { PreviewBox, PreviewFrame } from '../workers/workerJobs';
export { pixelSizeLabel } from '../framing/scaledFrame';

// One key per file for as long as the page holds it.
const keys = new WeakMap<Blob, number>();
let lastKey = 0;

function keyOf(file: Blob): number {
  let key = keys.get(file);
  if (key === undefined) {
    key = ++lastKey;
    keys.set(file, key);
  }
  return key;
}

interface Showing {
  file: Blob;
  key: number;
  options: ProcessingOptions;
  box: PreviewBox;
  // Aborts the reading of this photo.
  reading: AbortController;
}

export interface PreviewViewer {
  // A new frame of the photo shown; the viewer closes its image once drawn.
  draw(frame: PreviewFrame): void;
  // The photo shown cannot be read or framed.
  fail(error: unknown): void;
}

export class FramedPreview {
  private showing: Showing | null = null;
  private framing: AbortController | null = null;

  constructor(private readonly viewer: PreviewViewer) {}

  show(file: Blob, thumbnail: string, options: ProcessingOptions, box: PreviewBox): void {
    this.stop();
    const showing: Showing = { file, key: keyOf(file), options, box, reading: new AbortController() };
    this.showing = showing;
    // What the worker keeps of this photo may do already (a step back).
    this.frame();
    const { signal } = showing.reading;
    previewStandInInWorker(showing.key, file, thumbnail, signal).then(
      () => this.frame(showing),
      (error) => {
        if (!signal.aborted) console.warn('The thumbnail cannot stand in for the photo:', error);
      },
    );
    this.read(showing);
  }

  // Frames again with other settings or into another box (reading the photo again when the box
  // outgrows it).
  update(options: ProcessingOptions, box: PreviewBox): void {
    const showing = this.showing;
    if (!showing) return;
    const grown = box.width > showing.box.width || box.height > showing.box.height;
    Object.assign(showing, { options, box });
    if (grown) this.read(showing);
    this.frame();
  }

  stop(): void {
    this.showing?.reading.abort();
    this.framing?.abort();
    this.showing = null;
    this.framing = null;
  }

  private read(showing: Showing): void {
    const { signal } = showing.reading;
    previewPhotoInWorker(showing.key, showing.file, showing.box, signal).then(
      () => this.frame(showing),
      (error) => {
        if (!signal.aborted) this.viewer.fail(error);
      },
    );
  }

  // Frames the photo shown (when it is still `expected`), aborting the framing before.
  private frame(expected?: Showing): void {
    const showing = this.showing;
    if (!showing || (expected && expected !== showing)) return;
    this.framing?.abort();
    const framing = new AbortController();
    this.framing = framing;
    previewFrameInWorker(showing.key, showing.options, showing.box, framing.signal).then(
      (frame) => {
        if (!frame) return;
        if (framing.signal.aborted) frame.image.close();
        else this.viewer.draw(frame);
      },
      (error) => {
        if (!framing.signal.aborted) this.viewer.fail(error);
      },
    );
  }
}
