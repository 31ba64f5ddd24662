// A photo's file read for its thumbnail. A large PNG is reduced while it arrives
// (ReducedPngReader), its bytes let go as soon as its image data flows; any other file, and a PNG
// that the PNG reader declines, goes whole to the JPEG reader (block averages where they serve,
// and the bytes for the web view's decoder).
import { JpegEighthReader } from '../codecs/jpeg/jpegEighthImage';
import type { JpegHeader } from '../codecs/jpeg/jpegHeader';
import { ReducedPngReader, type ReducedSizeOf } from '../codecs/png/reducedPngReader';
import type { RgbaImage } from '../pixels/rgbaImage';
import type { PieceReader } from './photoFile';

export class ThumbnailFile implements PieceReader {
  readonly png: ReducedPngReader;
  // The JPEG reader, once the PNG reader has declined the file.
  jpeg: JpegEighthReader | null = null;
  // The pieces so far, while the PNG reader may still decline.
  private kept: Uint8Array<ArrayBuffer>[] | null = [];

  constructor(
    pngSize: ReducedSizeOf,
    private readonly jpegWanted: (header: JpegHeader) => boolean,
    private readonly expectedLength: number,
  ) {
    this.png = new ReducedPngReader(pngSize);
  }

  async add(piece: Uint8Array<ArrayBuffer>): Promise<void> {
    if (this.jpeg) return this.jpeg.add(piece);
    if (!this.kept) return this.png.add(piece);
    this.kept.push(piece);
    await this.png.add(piece);
    if (this.png.imageBegun) this.kept = null;
    else if (this.png.declined) this.handOver(this.kept);
  }

  // The reduced PNG once the whole file is in; null when the PNG reader did not read it through.
  async reducedPng(): Promise<RgbaImage | null> {
    if (this.jpeg) return null;
    if (this.kept) {
      // The file ended before any image data.
      this.handOver(this.kept);
      return null;
    }
    return this.png.finish();
  }

  private handOver(pieces: Uint8Array<ArrayBuffer>[]): void {
    this.kept = null;
    this.jpeg = new JpegEighthReader(this.jpegWanted, this.expectedLength);
    for (const piece of pieces) this.jpeg.add(piece);
  }
}
