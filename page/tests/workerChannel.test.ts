// @vitest-environment node
// The one channel to workers, over real message ports as between threads.
import { MessageChannel } from 'node:worker_threads';
import { afterEach, describe, expect, it } from 'vitest';
import { serveJobs, WorkerChannel, type ChannelEndpoint, type Job } from '../src/lib/workers/channel';

type TestJobs = {
  // Answers with the text once the test lets it.
  echo: Job<{ text: string }, string>;
  fail: Job<{ message: string }, void>;
  note: Job<string, void>;
};

const open: { close(): void }[] = [];
afterEach(() => {
  for (const port of open.splice(0)) port.close();
});

interface Served {
  channel: WorkerChannel<TestJobs>;
  // Each echo job under way by its text: its signal, and the way to let it answer.
  echoes: Map<string, { signal: AbortSignal; answer(): void }>;
  notes: string[];
}

function served(): Served {
  const { port1, port2 } = new MessageChannel();
  open.push(port1, port2);
  const echoes: Served['echoes'] = new Map();
  const notes: string[] = [];
  serveJobs<TestJobs>(port2 as unknown as ChannelEndpoint, {
    echo: ({ text }, signal) =>
      new Promise((resolve) => echoes.set(text, { signal, answer: () => resolve({ reply: `echo ${text}` }) })),
    fail: ({ message }) => {
      throw new Error(message);
    },
    note: (text) => {
      notes.push(text);
    },
  });
  return { channel: new WorkerChannel<TestJobs>(port1 as unknown as ChannelEndpoint), echoes, notes };
}

async function until(condition: () => boolean): Promise<void> {
  for (let turn = 0; !condition(); turn++) {
    if (turn > 200) throw new Error('timed out');
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
}

describe('WorkerChannel and serveJobs', () => {
  it('matches each answer to its call when the answers come in another order', async () => {
    const { channel, echoes } = served();
    const calls = ['a', 'b', 'c'].map((text) => channel.call('echo', { text }));
    await until(() => echoes.size === 3);
    for (const text of ['c', 'a', 'b']) echoes.get(text)!.answer();
    await expect(Promise.all(calls)).resolves.toEqual(['echo a', 'echo b', 'echo c']);
  });

  it('rejects a call aborted before it starts and sends nothing', async () => {
    const { channel, echoes, notes } = served();
    const signal = AbortSignal.abort();
    await expect(channel.call('echo', { text: 'x' }, { signal })).rejects.toMatchObject({ name: 'AbortError' });
    channel.notify('note', 'after');
    await until(() => notes.length === 1);
    expect(echoes.size).toBe(0);
  });

  it('rejects a call aborted while it runs at once, cancels the job in the worker and drops its answer', async () => {
    const { channel, echoes } = served();
    const job = new AbortController();
    const aborted = channel.call('echo', { text: 'stopped' }, { signal: job.signal });
    const other = channel.call('echo', { text: 'kept' });
    await until(() => echoes.size === 2);
    job.abort();
    await expect(aborted).rejects.toMatchObject({ name: 'AbortError' });
    await until(() => echoes.get('stopped')!.signal.aborted);
    expect(echoes.get('kept')!.signal.aborted).toBe(false);
    echoes.get('stopped')!.answer();
    echoes.get('kept')!.answer();
    await expect(other).resolves.toBe('echo kept');
  });

  it("rejects a call with the worker's error, and every waiting call when the worker is gone", async () => {
    const { channel, echoes } = served();
    await expect(channel.call('fail', { message: 'Image load failed' })).rejects.toThrow(/^Image load failed$/);
    const waiting = channel.call('echo', { text: 'never' });
    await until(() => echoes.size === 1);
    channel.fail(new Error('Image worker failed: crash'));
    await expect(waiting).rejects.toThrow('Image worker failed: crash');
    echoes.get('never')!.answer();
    await expect(channel.call('fail', { message: 'still served' })).rejects.toThrow('still served');
  });

  it('runs a notice without answering it', async () => {
    const { channel, notes } = served();
    channel.notify('note', 'one');
    channel.notify('note', 'two');
    await until(() => notes.length === 2);
    expect(notes).toEqual(['one', 'two']);
  });
});
