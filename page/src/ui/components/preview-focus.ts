// Keeps the keyboard focus in the preview while it is shown: Tab and Shift+Tab go round its
// controls and the controls that stay reachable above it (the export settings button), and focus
// that lands anywhere else comes back. Layers that open over the preview (the settings panel and
// its colour picker) keep the focus while they are shown.

const FOCUSABLE = 'button:not([disabled]), [href], input:not([disabled]), select, textarea, [tabindex]:not([tabindex="-1"])';

// Whether the key is Tab. With Shift held the web view names it "Unidentified" (GTK's
// ISO_Left_Tab); its code stays "Tab".
export function isTabKey(event: KeyboardEvent): boolean {
  return event.key === 'Tab' || event.code === 'Tab';
}

// The stop after (or before) `current` in a ring of `count` stops; the first (or last) when the
// focus is on none of them.
export function nextStop(count: number, current: number, backwards: boolean): number {
  if (current < 0) return backwards ? count - 1 : 0;
  return (current + (backwards ? count - 1 : 1)) % count;
}

export class FocusRing {
  constructor(
    private readonly dialog: HTMLElement,
    private readonly reachable: readonly HTMLElement[],
    private readonly layersAbove: readonly HTMLElement[],
  ) {}

  // The controls that Tab goes through, in order.
  stops(): HTMLElement[] {
    const own = [...this.dialog.querySelectorAll<HTMLElement>(FOCUSABLE)];
    return [...own, ...this.reachable].filter((element) => element.isConnected && !element.hidden);
  }

  // A layer over the preview is shown.
  covered(): boolean {
    return this.layersAbove.some((layer) => !layer.hidden);
  }

  // Moves the focus on Tab; the key does nothing else.
  tab(event: KeyboardEvent): void {
    const stops = this.stops();
    if (stops.length === 0) return;
    event.preventDefault();
    const current = stops.indexOf(document.activeElement as HTMLElement);
    stops[nextStop(stops.length, current, event.shiftKey)].focus();
  }

  // Whether the focus may stay on `target` while the preview is shown.
  holds(target: EventTarget | null): boolean {
    if (!(target instanceof Node)) return false;
    return [this.dialog, ...this.reachable, ...this.layersAbove].some((area) => area.contains(target));
  }
}
