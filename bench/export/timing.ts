// Runs a command and measures its wall time; a failure stops the benchmark with its output.
import { execFile } from 'node:child_process';

export function timed(command: string, args: string[]): Promise<number> {
  const start = performance.now();
  return new Promise((resolve, reject) => {
    execFile(command, args, { maxBuffer: 16 << 20 }, (error, _stdout, stderr) => {
      if (error) reject(new Error(`${command} ${args.join(' ')} failed: ${stderr || error.message}`));
      else resolve((performance.now() - start) / 1000);
    });
  });
}

// Wall time of several commands run one after the other.
export async function timedChain(steps: Array<[string, string[]]>): Promise<number> {
  let total = 0;
  for (const [command, args] of steps) total += await timed(command, args);
  return total;
}
