// The full-window overlay that covers the page while images are imported or exported. While it
// is shown the content it covers is inert (no click, key press or focus reaches it) and a
// keyboard focus from there moves to the overlay, so that no key presses a button behind it.
export class LoadingOverlay {
  constructor(
    private readonly overlay: HTMLElement,
    private readonly message: HTMLElement,
    private readonly progress: HTMLElement,
    private readonly covered: readonly HTMLElement[] = [],
  ) {
    overlay.tabIndex = -1;
  }

  show(): void {
    this.overlay.hidden = false;
    const focused = document.activeElement;
    // A focus in a panel above the overlay stays where it is.
    const focusBehind = !focused || focused === document.body || this.covered.some((element) => element.contains(focused));
    for (const element of this.covered) element.inert = true;
    if (focusBehind) this.overlay.focus({ preventScroll: true });
  }

  hide(): void {
    this.overlay.hidden = true;
    for (const element of this.covered) element.inert = false;
  }

  setMessage(text: string): void {
    this.message.textContent = text;
  }

  setProgress(done: number, total: number): void {
    this.progress.textContent = `${done} / ${total}`;
  }
}
