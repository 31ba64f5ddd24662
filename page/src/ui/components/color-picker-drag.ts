// Pointer tracking for the colour picker's three areas: a press starts a drag that follows the
// pointer over the whole window until the button is released.

export interface AreaPoint {
  /** 0 at the area's left edge, 1 at its right edge. */
  fx: number;
  /** 0 at the area's top edge, 1 at its bottom edge. */
  fy: number;
}

// The pointer's offset from `start`, kept within [0, size].
export function clampedOffset(pointer: number, start: number, size: number): number {
  return Math.min(Math.max(pointer - start, 0), size);
}

// An offset as a fraction of the size. An area without extent (not laid out) counts as 0
// rather than producing NaN colours.
export function offsetFraction(offset: number, size: number): number {
  return size > 0 ? offset / size : 0;
}

export function pointWithin(rect: DOMRect, clientX: number, clientY: number): AreaPoint {
  return {
    fx: offsetFraction(clampedOffset(clientX, rect.left, rect.width), rect.width),
    fy: offsetFraction(clampedOffset(clientY, rect.top, rect.height), rect.height),
  };
}

export class AreaDrag {
  private dragging = false;

  constructor(
    private readonly area: HTMLElement,
    private readonly onPoint: (point: AreaPoint) => void,
  ) {
    area.addEventListener('mousedown', this.press);
  }

  get isDragging(): boolean {
    return this.dragging;
  }

  private readonly press = (event: MouseEvent): void => {
    this.dragging = true;
    this.move(event);
    // The same listener objects are added at most once, so a second button pressed during a
    // drag does not stack listeners.
    window.addEventListener('mousemove', this.move);
    window.addEventListener('mouseup', this.release);
  };

  private readonly move = (event: MouseEvent): void => {
    if (!this.dragging) return;
    const rect = this.area.getBoundingClientRect();
    this.onPoint(pointWithin(rect, event.clientX, event.clientY));
  };

  private readonly release = (): void => {
    this.dragging = false;
    window.removeEventListener('mousemove', this.move);
    window.removeEventListener('mouseup', this.release);
  };
}
