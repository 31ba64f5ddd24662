// Previews in the image worker: per photo (by the page's key), the reduced copies that its
// preview is framed from, for the few photos last shown, so that a change of settings or a step
// back frames again at once. The gallery's thumbnail stands in until the photo itself, reduced to
// the preview's box, has been read; the photo is read only once the thumbnail stands in, so that
// the two do not share the worker's thread.
import { frameScaled } from '../framing/framedCanvas';
import { photoSizeOfFile, reducedBitmap, reducedPhoto, thumbnailStandIn, type ReducedPhoto } from '../thumbnails/previewSource';
import type { Answer } from './channel';
import type { ImageSource, PreviewBox, PreviewFrame, PreviewRequest } from './workerJobs';

const KEPT_PHOTOS = 3;

interface PreviewPhoto {
  key: number;
  standIn: ReducedPhoto | null;
  // Settles when the thumbnail stands in (or cannot).
  standingIn: Promise<unknown>;
  photo: ReducedPhoto | null;
  // The box that `photo` was reduced for.
  box: PreviewBox | null;
}

function close(copy: ReducedPhoto | null | undefined): void {
  copy?.image.close();
}

// Whether the photo as kept shows sharp in `box`.
function holds({ photo, box }: PreviewPhoto, wanted: PreviewBox): boolean {
  if (!photo || !box) return false;
  const whole = photo.image.width >= photo.width && photo.image.height >= photo.height;
  return whole || (box.width >= wanted.width && box.height >= wanted.height);
}

function framed(source: ReducedPhoto, isPhoto: boolean, { options, box }: PreviewRequest): Answer<PreviewFrame> {
  const framing = frameScaled(source, options, box.width, box.height);
  const image = (framing.surface.canvas as OffscreenCanvas).transferToImageBitmap();
  return { reply: { image, width: framing.geometry.width, height: framing.geometry.height, photo: isPhoto }, transfer: [image] };
}

export class PreviewSources {
  // The most recently shown last.
  private photos: PreviewPhoto[] = [];

  // Keeps the thumbnail to stand in for the photo, whose size the start of its file tells, and
  // frames it; null when the photo itself is kept already or its size cannot be told so.
  async standIn(request: PreviewRequest & { url: string; thumbnail: string }, signal: AbortSignal): Promise<Answer<PreviewFrame | null>> {
    const entry = this.entry(request.key);
    if (!entry.photo && !entry.standIn) {
      const standingIn = this.keepStandIn(entry, request, signal);
      entry.standingIn = standingIn.catch(() => undefined);
      await standingIn;
    }
    return entry.photo || !entry.standIn ? { reply: null } : framed(entry.standIn, false, request);
  }

  // Reads the photo reduced to the box (unless a copy at least as large is kept) and frames it.
  async photo(request: PreviewRequest & { source: ImageSource }, signal: AbortSignal): Promise<Answer<PreviewFrame>> {
    const { source, box } = request;
    const entry = this.entry(request.key);
    await entry.standingIn;
    if (holds(entry, box)) {
      if ('bitmap' in source) source.bitmap.close();
    } else {
      const photo =
        'url' in source ? await reducedPhoto(source.url, box.width, box.height, signal) : await reducedBitmap(source.bitmap, box.width, box.height, signal);
      if (signal.aborted || !this.photos.includes(entry)) {
        close(photo);
        throw signal.reason ?? new Error('The preview was closed');
      }
      close(entry.photo);
      close(entry.standIn);
      Object.assign(entry, { photo, box: request.box, standIn: null });
    }
    return framed(entry.photo!, true, request);
  }

  // The preview framed from the best copy kept; null while none is.
  frame(request: PreviewRequest): Answer<PreviewFrame | null> {
    const entry = this.photos.find((candidate) => candidate.key === request.key);
    if (entry?.photo) return framed(entry.photo, true, request);
    return entry?.standIn ? framed(entry.standIn, false, request) : { reply: null };
  }

  private async keepStandIn(entry: PreviewPhoto, { url, thumbnail }: { url: string; thumbnail: string }, signal: AbortSignal): Promise<void> {
    const size = await photoSizeOfFile(url, signal);
    const standIn = size && (await thumbnailStandIn(thumbnail, size));
    if (!standIn) return;
    if (signal.aborted || entry.photo || entry.standIn || !this.photos.includes(entry)) close(standIn);
    else entry.standIn = standIn;
  }

  private entry(key: number): PreviewPhoto {
    const at = this.photos.findIndex((candidate) => candidate.key === key);
    const entry = at >= 0 ? this.photos.splice(at, 1)[0] : { key, standIn: null, standingIn: Promise.resolve(), photo: null, box: null };
    this.photos.push(entry);
    for (const dropped of this.photos.splice(0, Math.max(0, this.photos.length - KEPT_PHOTOS))) {
      close(dropped.standIn);
      close(dropped.photo);
    }
    return entry;
  }
}
