// The page's long tasks, imports and exports, run one at a time: an export waits for its folder
// chooser, which is not modal, so its button and the gallery stay usable meanwhile.
export class TaskLock {
  private running = false;

  get busy(): boolean {
    return this.running;
  }

  // Runs `task` unless another task is under way; a call meanwhile does nothing.
  async runAlone(task: () => Promise<void>): Promise<void> {
    if (this.running) return;
    this.running = true;
    try {
      await task();
    } finally {
      this.running = false;
    }
  }
}
