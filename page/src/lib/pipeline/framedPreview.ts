// The framed preview of one photo at a time, framed in the image worker by the export's own
// painting: the gallery's thumbnail stands in at once, and the photo itself, reduced to the
// preview's box, replaces it once read. Every change of settings frames again from what the
// worker keeps. Showing another photo aborts what is still under way for the last one. A file that
// the worker cannot decode (SVG) is decoded by the page and handed over.
import { decodeOnPage } from '../pixels/imageLoading';
import type { ProcessingOptions } from '../store/processingOptions';
import { previewFrameInWorker, previewPhotoInWorker, previewStandInInWorker } from '../workers/imageWorkerClient';
import type { PreviewBox, PreviewFrame, PreviewRequest } from '../workers/workerJobs';

export type { PreviewBox, PreviewFrame } from '../workers/workerJobs';
export { pixelSizeLabel } from '../framing/scaledFrame';
export { FRAMING_FAILED } from '../framing/framingFailure';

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

async function photoFrame(request: PreviewRequest, file: Blob, signal: AbortSignal): Promise<PreviewFrame> {
  try {
    return await previewPhotoInWorker(request, file, signal);
  } catch (error) {
    if (signal.aborted || !(error instanceof Error && error.message === 'Image load failed')) throw error;
  }
  return previewPhotoInWorker(request, await decodeOnPage(file), signal);
}

interface Showing {
  file: Blob;
  // The settings and the box of the frames wanted now.
  request: PreviewRequest;
  // Aborts the reading of this photo.
  reading: AbortController;
  // A frame of the photo itself has come: the thumbnail no longer stands in.
  photoCame: boolean;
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
    const showing: Showing = { file, request: { key: keyOf(file), options, box }, reading: new AbortController(), photoCame: false };
    this.showing = showing;
    // The worker reads the photo once the thumbnail stands in.
    this.standIn(showing, thumbnail);
    this.read(showing);
  }

  // Frames again with other settings or into another box (reading the photo again when the box
  // outgrows it).
  update(options: ProcessingOptions, box: PreviewBox): void {
    const showing = this.showing;
    if (!showing) return;
    const grown = box.width > showing.request.box.width || box.height > showing.request.box.height;
    showing.request = { ...showing.request, options, box };
    if (grown) this.read(showing);
    this.frame();
  }

  stop(): void {
    this.showing?.reading.abort();
    this.framing?.abort();
    this.showing = null;
    this.framing = null;
  }

  private standIn(showing: Showing, thumbnail: string): void {
    const { request, reading } = showing;
    previewStandInInWorker(request, showing.file, thumbnail, reading.signal).then(
      (frame) => this.accept(showing, request, frame),
      (error) => {
        if (!reading.signal.aborted) console.warn('The thumbnail cannot stand in for the photo:', error);
      },
    );
  }

  private read(showing: Showing): void {
    const { request, reading } = showing;
    photoFrame(request, showing.file, reading.signal).then(
      (frame) => this.accept(showing, request, frame),
      (error) => {
        if (!reading.signal.aborted) this.viewer.fail(error);
      },
    );
  }

  // Frames the photo shown again from what the worker keeps, aborting the framing before.
  private frame(): void {
    const showing = this.showing;
    if (!showing) return;
    this.framing?.abort();
    const framing = new AbortController();
    this.framing = framing;
    const { request } = showing;
    previewFrameInWorker(request, framing.signal).then(
      (frame) => this.accept(showing, request, frame),
      (error) => {
        if (!framing.signal.aborted) this.viewer.fail(error);
      },
    );
  }

  // Draws a frame made for `request` when it still shows what is wanted.
  private accept(showing: Showing, request: PreviewRequest, frame: PreviewFrame | null): void {
    if (!frame) return;
    const current = this.showing === showing;
    const outdated = request !== showing.request;
    const overtaken = !frame.photo && showing.photoCame;
    if (current && frame.photo) showing.photoCame = true;
    if (current && !outdated && !overtaken) {
      this.viewer.draw(frame);
      return;
    }
    frame.image.close();
    // The photo came framed with settings since changed: the worker keeps it now.
    if (current && frame.photo && outdated) this.frame();
  }
}
