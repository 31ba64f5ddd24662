// Warming up the image worker's compiled code once it has nothing to do (see encoderWarmUp and
// thumbnailWarmUp).

// How long the image worker waits with nothing to do before it warms up: long enough not to
// come between the thumbnails of an import.
const IDLE_MS = 1000;

// Calls `warmUp` once, when no request has been under way for IDLE_MS.
export class WarmUpWhenIdle {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private active = 0;
  private done = false;

  constructor(private readonly warmUp: () => void) {}

  begin(): void {
    this.active += 1;
    clearTimeout(this.timer);
  }

  end(): void {
    this.active = Math.max(0, this.active - 1);
    if (this.done || this.active > 0) return;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.done = true;
      this.warmUp();
    }, IDLE_MS);
  }
}
