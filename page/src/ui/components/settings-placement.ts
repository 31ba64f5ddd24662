// Where the colour picker opens next to the frame colour swatch.

const GAP_BELOW = 8;
const ROOM_NEEDED = 200;

export interface PickerPosition {
  left: number;
  top: number;
}

// Below the swatch, or above it when the window leaves too little room underneath.
export function pickerPositionFor(
  swatch: Pick<DOMRect, 'left' | 'top' | 'bottom'>,
  windowHeight: number,
): PickerPosition {
  const top =
    swatch.bottom + ROOM_NEEDED > windowHeight ? swatch.top - ROOM_NEEDED : swatch.bottom + GAP_BELOW;
  return { left: swatch.left, top };
}
