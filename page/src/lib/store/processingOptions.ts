// The export settings that decide how an image is framed.
export interface ProcessingOptions {
  // Width divided by height of the canvas for upright images (height greater than width).
  verticalRatio: number;
  // Width divided by height of the canvas for landscape and square images.
  horizontalRatio: number;
  // #rrggbb or #rrggbbaa; not used while useMasterColor is on.
  frameColor: string;
  // Frame with a blurred, darkened enlargement of the image under a 50 % tint of the frame colour.
  useBlurredBackground: boolean;
  // Take each image's own average colour as its frame colour.
  useMasterColor: boolean;
}

export const DEFAULT_PROCESSING_OPTIONS: Readonly<ProcessingOptions> = Object.freeze({
  verticalRatio: 4 / 5,
  horizontalRatio: 5 / 4,
  frameColor: '#000000',
  useBlurredBackground: false,
  useMasterColor: false,
});
