// The full-window overlay that covers the page while images are imported or exported.
export class LoadingOverlay {
  constructor(
    private readonly overlay: HTMLElement,
    private readonly message: HTMLElement,
    private readonly progress: HTMLElement,
  ) {}

  show(): void {
    this.overlay.hidden = false;
  }

  hide(): void {
    this.overlay.hidden = true;
  }

  setMessage(text: string): void {
    this.message.textContent = text;
  }

  setProgress(done: number, total: number): void {
    this.progress.textContent = `${done} / ${total}`;
  }
}
