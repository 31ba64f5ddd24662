// Size of a gallery thumbnail: the longer side capped at 300 pixels, never enlarged.

export const THUMBNAIL_MAX_SIDE = 300;
// JPEG quality of thumbnails, on the canvas's scale from 0 to 1.
export const THUMBNAIL_QUALITY = 0.7;

export interface ThumbnailSize {
  // Drawing size, which may have fractions.
  drawWidth: number;
  drawHeight: number;
  // Canvas size: the integer parts of the drawing size.
  width: number;
  height: number;
}

export function thumbnailSize(w: number, h: number): ThumbnailSize {
  let drawWidth = w;
  let drawHeight = h;
  if (w > h) {
    if (w > THUMBNAIL_MAX_SIDE) {
      drawHeight = h * (THUMBNAIL_MAX_SIDE / w);
      drawWidth = THUMBNAIL_MAX_SIDE;
    }
  } else if (h > THUMBNAIL_MAX_SIDE) {
    drawWidth = w * (THUMBNAIL_MAX_SIDE / h);
    drawHeight = THUMBNAIL_MAX_SIDE;
  }
  return { drawWidth, drawHeight, width: Math.trunc(drawWidth), height: Math.trunc(drawHeight) };
}
