// Holds the app's command workers still while the rest of the app runs on: a close can then
// be made to land while a command handler is in the middle of its work, whatever the speed of
// the machine. The workers are GLib pool threads; each is stopped through ptrace (as a
// debugger stops one thread) by a small Python helper, and goes on when the helper ends.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';

const FREEZE = `
import ctypes, json, os, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.restype = ctypes.c_long
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
PTRACE_SEIZE, PTRACE_INTERRUPT, WALL = 0x4206, 0x4207, 0x40000000
pid = int(sys.argv[1])
frozen = []
for tid in sorted(int(t) for t in os.listdir(f'/proc/{pid}/task')):
    try:
        name = open(f'/proc/{pid}/task/{tid}/comm').read().strip()
    except OSError:
        continue
    if not name.startswith('pool') or name == 'pool-spawner':
        continue
    if libc.ptrace(PTRACE_SEIZE, tid, None, None) != 0 or libc.ptrace(PTRACE_INTERRUPT, tid, None, None) != 0:
        sys.exit('cannot stop thread %d: %s' % (tid, os.strerror(ctypes.get_errno())))
    os.waitpid(tid, WALL)
    frozen.append(tid)
print(json.dumps(frozen), flush=True)
sys.stdin.read()
`;

export interface FrozenWorkers {
  // The ids of the threads held still.
  threads: number[];
  // Lets them go on (ending the helper detaches them).
  release(): Promise<void>;
}

export async function freezeCommandWorkers(pid: number): Promise<FrozenWorkers> {
  const helper: ChildProcessWithoutNullStreams = spawn('/usr/bin/python3', ['-c', FREEZE, String(pid)]);
  let output = '';
  let errors = '';
  helper.stderr.on('data', (chunk: Buffer) => (errors += chunk.toString()));
  const ended = new Promise<void>((resolve) => helper.on('exit', () => resolve()));
  const threads = await new Promise<number[]>((resolve, reject) => {
    helper.stdout.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      if (output.includes('\n')) resolve(JSON.parse(output) as number[]);
    });
    helper.on('exit', (code) => reject(new Error(`the freezing helper ended (${code}): ${errors}`)));
  });
  return {
    threads,
    async release() {
      helper.stdin.end();
      await ended;
    },
  };
}
