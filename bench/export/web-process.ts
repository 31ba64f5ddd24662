// Peak memory (VmHWM) of the app's web process, found among the processes on the sandbox display.
import { readFileSync, writeFileSync } from 'node:fs';

export { webProcessPid } from '../../e2e/harness/web-process.js';

function statusMegabytes(pid: number, field: string): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kilobytes = Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)?.[1]);
  return (kilobytes * 1024) / 1e6;
}

// VmHWM (the peak resident size) in MB (10^6 bytes).
export function peakMegabytes(pid: number): number {
  return statusMegabytes(pid, 'VmHWM');
}

// VmRSS (the present resident size) in MB.
export function residentMegabytes(pid: number): number {
  return statusMegabytes(pid, 'VmRSS');
}

// Starts a new peak from the present resident size; false when the kernel refuses.
export function resetPeak(pid: number): boolean {
  try {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    return true;
  } catch {
    return false;
  }
}

// VmHWM sampled every few milliseconds, to tell the peak as it stood at any moment of a phase.
export class PeakSampler {
  private readonly samples: Array<{ at: number; peak: number }> = [];
  private readonly timer: NodeJS.Timeout;

  constructor(
    private readonly pid: number,
    intervalMs = 20,
  ) {
    this.sample();
    this.timer = setInterval(() => this.sample(), intervalMs);
  }

  private sample(): void {
    this.samples.push({ at: Date.now(), peak: peakMegabytes(this.pid) });
  }

  stop(): void {
    clearInterval(this.timer);
    this.sample();
  }

  // The peak as it stood at `at` (ms since the epoch): the last sample taken then or before.
  peakAt(at: number): number {
    let peak = this.samples[0].peak;
    for (const sample of this.samples) if (sample.at <= at) peak = sample.peak;
    return peak;
  }
}
