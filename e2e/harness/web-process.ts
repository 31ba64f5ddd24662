// The app's web process, where the page and its workers run, seen from /proc.
import { readdirSync, readFileSync } from 'node:fs';
import { processesOnDisplay } from './display.js';

export function webProcessPid(display: string): number {
  const pids = processesOnDisplay(display).filter((pid) => {
    try {
      // comm is cut to 15 characters; the command line names the program in full.
      const program = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
      return program.endsWith('/WebKitWebProcess') || program === 'WebKitWebProcess';
    } catch {
      return false;
    }
  });
  if (pids.length !== 1) throw new Error(`expected one WebKitWebProcess on ${display}, found ${pids.length}`);
  return pids[0];
}

// The thread ids of the page's workers (each Worker runs on a thread of its own, named so).
export function workerThreads(pid: number): number[] {
  const threads: number[] = [];
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      if (readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim() === 'WebCore: Worker') threads.push(Number(task));
    } catch {
      // the thread ended meanwhile
    }
  }
  return threads.sort((a, b) => a - b);
}
