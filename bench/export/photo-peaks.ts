// The web process's peak photo by photo during an export: VmHWM is read every few milliseconds
// and, whenever a new file appears in the export folder (the previous photo is framed and coded,
// its write begins), kept as that photo's peak and reset. A photo's peak thus covers its own
// framing and the write of the photo before it; the write of the last photo counts with it.
import { readdirSync } from 'node:fs';
import { peakMegabytes, resetPeak } from './web-process.js';

export class PhotoPeaks {
  private readonly peaks: number[] = [];
  private files = 0;
  private last = 0;
  private readonly timer: NodeJS.Timeout;

  constructor(
    private readonly pid: number,
    private readonly folder: string,
    intervalMs = 20,
  ) {
    this.timer = setInterval(() => this.sample(), intervalMs);
  }

  private sample(): void {
    this.last = peakMegabytes(this.pid);
    const files = readdirSync(this.folder).length;
    if (files <= this.files) return;
    // Several photos done within one interval share the peak.
    for (; this.files < files; this.files++) this.peaks.push(this.last);
    resetPeak(this.pid);
  }

  // Stops sampling; gives the peak of each photo in the order their files appeared.
  stop(): number[] {
    clearInterval(this.timer);
    this.sample();
    if (this.peaks.length > 0) this.peaks[this.peaks.length - 1] = Math.max(this.peaks[this.peaks.length - 1], this.last);
    return this.peaks;
  }
}
