// A private X display for one test: Xvfb with the openbox window manager.
import { spawn, type ChildProcess } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { readFileSync, readdirSync } from 'node:fs';

export interface Display {
  name: string; // ":N"
  close(): Promise<void>;
}

function readDisplayNumber(xvfb: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = '';
    const pipe = xvfb.stdio[3] as NodeJS.ReadableStream;
    pipe.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited early with ${code}`)));
  });
}

// Every process that was started on `display` (it carries DISPLAY in its environment).
export function processesOnDisplay(display: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      const environ = readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0');
      if (environ.includes(`DISPLAY=${display}`)) pids.push(Number(entry));
    } catch {
      // gone, or not ours to read
    }
  }
  return pids;
}

export async function killProcessesOnDisplay(display: string): Promise<void> {
  for (let attempt = 0; attempt < 20; attempt++) {
    const pids = processesOnDisplay(display);
    if (pids.length === 0) return;
    for (const pid of pids) {
      try {
        process.kill(pid, attempt < 5 ? 'SIGTERM' : 'SIGKILL');
      } catch {
        // already gone
      }
    }
    await sleep(100);
  }
}

export async function startDisplay(width = 1600, height = 1000): Promise<Display> {
  const xvfb = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
  );
  const name = `:${await readDisplayNumber(xvfb)}`;
  const openbox = spawn('openbox', ['--sm-disable'], {
    env: { ...process.env, DISPLAY: name },
    stdio: 'ignore',
  });
  await waitForWindowManager(name);
  return {
    name,
    async close() {
      await killProcessesOnDisplay(name);
      openbox.kill('SIGKILL');
      xvfb.kill('SIGTERM');
      await new Promise((resolve) => (xvfb.exitCode !== null ? resolve(null) : xvfb.once('exit', resolve)));
    },
  };
}

async function waitForWindowManager(display: string): Promise<void> {
  for (let attempt = 0; attempt < 100; attempt++) {
    const found = await new Promise<boolean>((resolve) => {
      const probe = spawn('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {
        env: { ...process.env, DISPLAY: display },
      });
      let out = '';
      probe.stdout.on('data', (d: Buffer) => (out += d.toString()));
      probe.on('exit', () => resolve(out.includes('window id')));
    });
    if (found) return;
    await sleep(50);
  }
  throw new Error('openbox did not start');
}
