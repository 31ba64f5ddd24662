// A PNG image reduced by area while its file arrives: the chunks read as they come, the image
// data inflated and its rows reduced on the fly, so that the decoded image is never whole in
// memory. Only what this reader shows as the web view shows it is taken; for anything else it
// gives null and the web view's decoder is left to do it: an interlaced image, colour chunks that
// are not sRGB's (cICP, iCCP, gAMA, cHRM), an animation, an orientation (eXIf), broken data, or a size that
// `reducedSizeOf` turns down.
import type { RgbaImage } from '../../pixels/rgbaImage';
import { ImageDataInflater } from './imageDataInflater';
import { PngChunkSplitter, PngFormatError } from './pngChunks';
import { isSrgbChromaticities, isSrgbCodePoints, isSrgbGamma, isSrgbProfileChunk } from './pngColourSpace';
import { readPngHeader, type PngHeader } from './pngHeader';
import { MAX_IMAGE_WIDTH, PngRowReducer, type ReducedSize } from './pngRowReducer';
import { pngPixelFormat } from './pngTransparency';

// The reduced size for an image, or null to leave it to the web view.
export type ReducedSizeOf = (header: PngHeader) => ReducedSize | null;

// Where the reading stands: before the image data, within it, after it; or given up before the
// image data (declined) or after it began (failed).
type Stage = 'before' | 'image' | 'after' | 'declined' | 'failed';

const CHUNKS_BEFORE_IMAGE = new Set(['PLTE', 'tRNS', 'gAMA', 'cHRM', 'cICP', 'iCCP', 'sRGB', 'acTL', 'eXIf']);
const KNOWN_CRITICAL = new Set(['IHDR', 'PLTE', 'IDAT', 'IEND']);

// A critical chunk (its name starts with a capital) that this reader does not know.
const isUnknownCritical = (type: string) => /^[A-Z]/.test(type) && !KNOWN_CRITICAL.has(type);

export class ReducedPngReader {
  // The image header, once read.
  header: PngHeader | null = null;
  private stage: Stage = 'before';
  private size: ReducedSize | null = null;
  private palette: Uint8Array | null = null;
  private transparency: Uint8Array | null = null;
  private reducer: PngRowReducer | null = null;
  private inflater: ImageDataInflater | null = null;
  private readonly splitter = new PngChunkSplitter({
    chunk: (type, data) => this.chunk(type, data),
    imageData: (piece) => this.imageData(piece),
  });

  constructor(private readonly reducedSizeOf: ReducedSizeOf) {}

  // Whether the reader gave up before any image data: nothing of the file is lost yet.
  get declined(): boolean {
    return this.stage === 'declined';
  }

  // Whether the image data has begun to flow: from then on the file's bytes need not be kept.
  get imageBegun(): boolean {
    return this.stage === 'image' || this.stage === 'after' || this.stage === 'failed';
  }

  // Whether the reader still reads.
  get reading(): boolean {
    return this.stage === 'before' || this.stage === 'image' || this.stage === 'after';
  }

  async add(piece: Uint8Array<ArrayBuffer>): Promise<void> {
    if (!this.reading) return;
    try {
      await this.splitter.add(piece);
    } catch (error) {
      // Broken data is expected; anything else (no memory for the WebAssembly module, say) is worth a word.
      if (!(error instanceof PngFormatError)) console.warn('Reading the PNG failed; it will be decoded whole:', error);
      this.giveUp();
    }
  }

  // The reduced image once the whole file has been added; null when the reader gave up or the
  // image data was incomplete.
  async finish(): Promise<RgbaImage | null> {
    if (!this.reading || !this.inflater || !this.reducer) {
      this.giveUp();
      return null;
    }
    if (!(await this.inflater.finish())) {
      this.giveUp();
      return null;
    }
    return this.reducer.finish();
  }

  private giveUp(): void {
    if (this.stage === 'before') this.stage = 'declined';
    else if (this.stage !== 'declined') this.stage = 'failed';
    this.inflater?.abandon();
    this.reducer?.abandon();
    this.inflater = null;
    this.reducer = null;
  }

  private async chunk(type: string, data: Uint8Array): Promise<void> {
    if (!this.reading) return;
    if (this.stage === 'image') this.stage = 'after';
    if (type === 'IHDR') return this.imageHeader(data);
    // IHDR comes first.
    if (!this.header) return this.giveUp();
    if (this.stage !== 'before') {
      // Out of place: the web view's decoder decides what they mean.
      if (type !== 'eXIf' && (CHUNKS_BEFORE_IMAGE.has(type) || isUnknownCritical(type))) this.giveUp();
      return;
    }
    if (type === 'PLTE') this.palette = data;
    else if (type === 'tRNS') this.transparency = data;
    else if (type === 'gAMA' && !isSrgbGamma(data)) this.giveUp();
    else if (type === 'cHRM' && !isSrgbChromaticities(data)) this.giveUp();
    else if (type === 'cICP' && !isSrgbCodePoints(data)) this.giveUp();
    else if (type === 'iCCP' && !(await isSrgbProfileChunk(data))) this.giveUp();
    else if (type === 'acTL' || type === 'eXIf') this.giveUp();
    else if (isUnknownCritical(type)) this.giveUp();
  }

  private imageHeader(data: Uint8Array): void {
    this.header = this.header ? null : readPngHeader(data);
    const readable = this.header && !this.header.interlaced && this.header.width <= MAX_IMAGE_WIDTH;
    this.size = readable ? this.reducedSizeOf(this.header!) : null;
    if (!this.size) this.giveUp();
  }

  private imageData(piece: Uint8Array<ArrayBuffer>): Promise<void> | void {
    if (this.stage === 'before') this.beginImage();
    if (this.stage === 'after') this.giveUp();
    const written = this.inflater?.write(piece) ?? true;
    if (written instanceof Promise) return written.then((ok) => (ok ? undefined : this.giveUp()));
    if (!written) this.giveUp();
  }

  private beginImage(): void {
    const format = this.header && pngPixelFormat(this.header, this.palette, this.transparency);
    if (!this.header || !this.size || !format) return this.giveUp();
    const reducer = new PngRowReducer(this.header, format, this.size);
    this.reducer = reducer;
    this.stage = 'image';
    this.inflater = new ImageDataInflater((inflated) => reducer.add(inflated));
  }
}
