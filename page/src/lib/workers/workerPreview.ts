// Previews in the image worker: per photo (by the page's key), the reduced copies that its
// preview is framed from, for the few photos last shown, so that a change of settings or a step
// back frames again at once. The gallery's thumbnail stands in until the photo itself, reduced to
// the preview's box, has been read.
import { frameScaled } from '../framing/framedCanvas';
import type { ProcessingOptions } from '../store/processingOptions';
import { photoSizeOfFile, reducedPhoto, thumbnailStandIn, type ReducedPhoto } from '../thumbnails/previewSource';
import type { Answer } from './channel';
import type { PreviewBox, PreviewFrame } from './workerJobs';

const KEPT_PHOTOS = 3;

interface PreviewPhoto {
  key: number;
  standIn: ReducedPhoto | null;
  photo: ReducedPhoto | null;
  // The box that `photo` was reduced for.
  box: PreviewBox | null;
}

function close(copy: ReducedPhoto | null): void {
  copy?.image.close();
}

// Whether the photo as kept shows sharp in `box`.
function holds({ photo, box }: PreviewPhoto, wanted: PreviewBox): boolean {
  if (!photo || !box) return false;
  const whole = photo.image.width >= photo.width && photo.image.height >= photo.height;
  return whole || (box.width >= wanted.width && box.height >= wanted.height);
}

export class PreviewSources {
  // The most recently shown last.
  private photos: PreviewPhoto[] = [];

  // Reads the photo's size from the start of its file and keeps its thumbnail to stand in for
  // it, unless the photo itself is there already or its size cannot be told so.
  async standIn(key: number, url: string, thumbnail: string, signal: AbortSignal): Promise<void> {
    const entry = this.entry(key);
    if (entry.standIn || entry.photo) return;
    const size = await photoSizeOfFile(url, signal);
    if (!size) return;
    const standIn = await thumbnailStandIn(thumbnail, size);
    if (signal.aborted || !this.photos.includes(entry) || entry.standIn || entry.photo) close(standIn);
    else entry.standIn = standIn;
  }

  // Reads the photo reduced to `box` (unless a copy at least as large is kept).
  async photo(key: number, url: string, box: PreviewBox, signal: AbortSignal): Promise<void> {
    const entry = this.entry(key);
    if (holds(entry, box)) return;
    const photo = await reducedPhoto(url, box.width, box.height, signal);
    if (signal.aborted || !this.photos.includes(entry)) {
      close(photo);
      return;
    }
    close(entry.photo);
    close(entry.standIn);
    Object.assign(entry, { photo, box, standIn: null });
  }

  // The preview framed from the best copy kept, fitted into `box`; null while none is.
  frame(key: number, options: ProcessingOptions, box: PreviewBox): Answer<PreviewFrame | null> {
    const entry = this.photos.find((candidate) => candidate.key === key);
    const source = entry?.photo ?? entry?.standIn;
    if (!source) return { reply: null };
    const framing = frameScaled(source, options, box.width, box.height);
    const image = (framing.surface.canvas as OffscreenCanvas).transferToImageBitmap();
    const reply = { image, width: framing.geometry.width, height: framing.geometry.height, photo: source === entry!.photo };
    return { reply, transfer: [image] };
  }

  private entry(key: number): PreviewPhoto {
    const at = this.photos.findIndex((candidate) => candidate.key === key);
    const entry = at >= 0 ? this.photos.splice(at, 1)[0] : { key, standIn: null, photo: null, box: null };
    this.photos.push(entry);
    for (const dropped of this.photos.splice(0, Math.max(0, this.photos.length - KEPT_PHOTOS))) {
      close(dropped.standIn);
      close(dropped.photo);
    }
    return entry;
  }
}
