// Decodes a made-up photograph once while the image worker has nothing to do, so that the
// engine has compiled the row decoder's loops before the first photo is framed (cold, the first
// photo of an export took about half a second longer). The rows are thrown away.
import { openJpegRows } from './jpegRows';

const ROWS_AT_ONCE = 64;

export function warmUpJpegRows(file: Uint8Array): void {
  const photo = openJpegRows(file);
  if (!photo) return;
  try {
    const stride = photo.width * 4;
    const rows = new Uint8Array(stride * ROWS_AT_ONCE);
    for (let top = 0; top < photo.height; top += ROWS_AT_ONCE) photo.readRows(Math.min(ROWS_AT_ONCE, photo.height - top), rows, 0, stride);
  } finally {
    photo.close();
  }
}
