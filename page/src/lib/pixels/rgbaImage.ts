// Pixels in memory: rows of 8-bit RGBA, top to bottom.
export interface RgbaImage {
  width: number;
  height: number;
  rgba: Uint8ClampedArray<ArrayBuffer>;
}
