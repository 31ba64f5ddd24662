// The full-window overlay that covers the page while images are imported or exported. While it
// is shown the content it covers is inert (no click, key press or focus reaches it) and a
// keyboard focus from there moves to the overlay, so that no key presses a button behind it.
// While an export writes it offers a Cancel button, which takes the keyboard focus; Escape
// presses it. Once hidden, it gives the focus back to where it was.
export class LoadingOverlay {
  private readonly cancelButton: HTMLButtonElement;
  private cancelling: AbortController | null = null;
  // Where the keyboard focus was when the overlay was shown; it goes back there afterwards.
  private focusBefore: Element | null = null;

  constructor(
    private readonly overlay: HTMLElement,
    private readonly message: HTMLElement,
    private readonly progress: HTMLElement,
    private readonly covered: readonly HTMLElement[] = [],
  ) {
    overlay.tabIndex = -1;
    this.cancelButton = createCancelButton();
    overlay.append(this.cancelButton);
    this.cancelButton.addEventListener('click', () => this.cancel());
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || this.cancelButton.hidden || event.defaultPrevented) return;
      event.preventDefault();
      this.cancelButton.click();
    });
  }

  show(): void {
    this.focusBefore = document.activeElement;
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
    this.restoreFocus();
  }

  setMessage(text: string): void {
    this.message.textContent = text;
  }

  setProgress(done: number, total: number): void {
    this.progress.textContent = `${done} / ${total}`;
  }

  // Shows the Cancel button, focused, until `withdrawCancel`. The signal fires when it is pressed.
  offerCancel(): AbortSignal {
    this.cancelling = new AbortController();
    this.cancelButton.disabled = false;
    this.cancelButton.hidden = false;
    this.cancelButton.focus({ preventScroll: true });
    return this.cancelling.signal;
  }

  withdrawCancel(): void {
    this.cancelButton.hidden = true;
    this.cancelling = null;
  }

  private cancel(): void {
    // A file whose write was sent is still finished: the button stays until the export ends.
    this.cancelButton.disabled = true;
    this.cancelling?.abort(new DOMException('The export was cancelled', 'AbortError'));
  }

  private restoreFocus(): void {
    const before = this.focusBefore;
    this.focusBefore = null;
    const focused = document.activeElement;
    const focusLost = !focused || focused === document.body || this.overlay.contains(focused);
    if (focusLost && before instanceof HTMLElement && before.isConnected) before.focus({ preventScroll: true });
  }
}

function createCancelButton(): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'loading-cancel';
  button.className = 'btn';
  button.textContent = 'Cancel';
  button.hidden = true;
  return button;
}
