// Splits a PNG file into its chunks as its bytes arrive, in pieces of any size: every chunk but
// IDAT comes whole with its CRC checked; the data of IDAT chunks streams on as it comes, its
// CRC not checked (the zlib stream they make up has its own check, Adler-32, over the image
// data). A file that breaks the chunk layout throws a PngFormatError.
import { crc32 } from './crc32';
import { isPngSignature, PNG_SIGNATURE } from './pngHeader';

export class PngFormatError extends Error {}

export interface PngChunkHandler {
  // A whole chunk other than IDAT.
  chunk(type: string, data: Uint8Array): Promise<void> | void;
  // The next piece of image data (IDAT chunks' data); a promise when the splitter is to wait.
  imageData(piece: Uint8Array<ArrayBuffer>): Promise<void> | void;
}

const MAX_LENGTH = 0x7fffffff;
const HEAD = 8;
const CRC = 4;

type Expecting = 'signature' | 'head' | 'body' | 'image data' | 'image data crc' | 'end';

export class PngChunkSplitter {
  private expecting: Expecting = 'signature';
  // Bytes that the next step needs, and those gathered from earlier pieces.
  private need = PNG_SIGNATURE.length;
  private gathered: Uint8Array | null = null;
  private gatheredLength = 0;
  private type = '';
  private typeBytes = new Uint8Array(4);
  private imageDataLeft = 0;

  constructor(private readonly handler: PngChunkHandler) {}

  // Whether IEND has come.
  get ended(): boolean {
    return this.expecting === 'end';
  }

  async add(piece: Uint8Array<ArrayBuffer>): Promise<void> {
    let at = 0;
    while (at < piece.length && this.expecting !== 'end') {
      if (this.expecting === 'image data') {
        const take = Math.min(this.imageDataLeft, piece.length - at);
        this.imageDataLeft -= take;
        if (this.imageDataLeft === 0) this.expect('image data crc', CRC);
        const taking = this.handler.imageData(piece.subarray(at, at + take));
        if (taking) await taking;
        at += take;
        continue;
      }
      const available = piece.length - at;
      if (this.gatheredLength === 0 && available >= this.need) {
        at += this.need;
        await this.step(piece.subarray(at - this.need, at));
        continue;
      }
      this.gathered ??= new Uint8Array(this.need);
      const take = Math.min(this.need - this.gatheredLength, available);
      this.gathered.set(piece.subarray(at, at + take), this.gatheredLength);
      this.gatheredLength += take;
      at += take;
      if (this.gatheredLength < this.need) continue;
      const bytes = this.gathered;
      this.gathered = null;
      this.gatheredLength = 0;
      await this.step(bytes);
    }
  }

  private expect(expecting: Expecting, need: number): void {
    this.expecting = expecting;
    this.need = need;
  }

  private async step(bytes: Uint8Array): Promise<void> {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    switch (this.expecting) {
      case 'signature':
        if (!isPngSignature(bytes)) throw new PngFormatError('Not a PNG file');
        this.expect('head', HEAD);
        return;
      case 'head': {
        const length = view.getUint32(0);
        this.typeBytes = bytes.slice(4, 8);
        this.type = String.fromCharCode(...this.typeBytes);
        if (length > MAX_LENGTH || !/^[A-Za-z]{4}$/.test(this.type)) throw new PngFormatError('Broken chunk header');
        if (this.type !== 'IDAT') this.expect('body', length + CRC);
        else if (length > 0) {
          this.expect('image data', 0);
          this.imageDataLeft = length;
        } else this.expect('image data crc', CRC);
        return;
      }
      case 'body': {
        const length = bytes.length - CRC;
        const data = bytes.subarray(0, length);
        if (crc32(data, 0, length, crc32(this.typeBytes)) !== view.getUint32(length)) throw new PngFormatError(`CRC error in ${this.type}`);
        this.expect(this.type === 'IEND' ? 'end' : 'head', HEAD);
        await this.handler.chunk(this.type, data);
        return;
      }
      case 'image data crc':
        this.expect('head', HEAD);
        return;
    }
  }
}
