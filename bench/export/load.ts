// The machine's load average over the last minute, printed beside figures measured on a machine
// that others share.
import { readFileSync } from 'node:fs';

export function loadAverage(): number {
  return Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);
}

export const loadNote = (load: number) => `load ${load.toFixed(1)}`;
