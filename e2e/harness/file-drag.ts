// Real drag-and-drop through the X server: a separate GTK program (drag-source.py) offers files
// as a URI list, as a file manager does, or plain text, as an editor does, and the pointer drags
// from its window onto a point of the app's window with real button and motion events.
import { spawn, type ChildProcess } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';
import type { Sandbox } from './app.js';
import { waitFor } from './app-process.js';
import { run } from './processes.js';
import { moveWindow, pointerLocation, pointerTo, windowGeometry, type Point } from './window-system.js';

const SCRIPT = fileURLToPath(new URL('./drag-source.py', import.meta.url));
const SOURCE_TITLE = 'Drag Source';
let sourcesStarted = 0;
// How long the app's answers must stay unchanged before the drop.
const QUIET_MS = 500;

// Files (as a file manager offers them), links (as a browser does) or text (as an editor does).
export type Offer = { files: string[] } | { links: string[] } | { text: string };

export interface DragSource {
  windowId: string;
  // Every line the program has printed so far.
  lines(): string[];
  // Ends the program and waits until it has gone.
  close(): Promise<void>;
}

function offerArguments(offer: Offer): string[] {
  if ('files' in offer) return ['uris', ...offer.files.map((path) => pathToFileURL(path).href)];
  if ('links' in offer) return ['uris', ...offer.links];
  return ['text', offer.text];
}

async function waitForLine(source: DragSource, what: string, accept: (line: string) => boolean, from = 0) {
  return waitFor(`the drag source to report ${what}`, async () => source.lines().slice(from).find(accept)).catch(
    (error: Error) => {
      throw new Error(`${error.message}; it said: ${source.lines().join(' | ')}`);
    },
  );
}

// Starts the drag source beside the window `besideId`, so that no part of one covers the other.
export async function startDragSource(sandbox: Sandbox, besideId: string, offer: Offer): Promise<DragSource> {
  // A title of its own, so that the window of an earlier source is never taken for it.
  const title = `${SOURCE_TITLE} ${++sourcesStarted}`;
  const child: ChildProcess = spawn('/usr/bin/python3', [SCRIPT, title, ...offerArguments(offer)], {
    env: sandbox.env,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  const lines: string[] = [];
  let pending = '';
  child.stdout!.on('data', (chunk: Buffer) => {
    pending += chunk.toString();
    const complete = pending.split('\n');
    pending = complete.pop()!;
    lines.push(...complete.filter(Boolean));
  });
  const source: DragSource = {
    windowId: '',
    lines: () => lines,
    close: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
  try {
    await waitForLine(source, 'its window', (line) => line === 'ready');
    const found = await run('xdotool', ['search', '--sync', '--onlyvisible', '--name', `^${title}$`], sandbox.env, 10_000);
    source.windowId = found.stdout.trim().split('\n').filter(Boolean).pop() ?? '';
    if (!source.windowId) throw new Error('the drag source window did not appear');
    const app = await windowGeometry(sandbox, besideId);
    const place = { x: app.x + app.width + 40, y: app.y + 40 };
    const own = await windowGeometry(sandbox, source.windowId);
    const [screenWidth] = (await sandbox.x('xdotool', 'getdisplaygeometry')).trim().split(/\s+/).map(Number);
    if (place.x + own.width > screenWidth) throw new Error(`no room for the drag source right of the window at ${app.x}`);
    await moveWindow(sandbox, source.windowId, place);
    return source;
  } catch (error) {
    await source.close();
    throw error;
  }
}

// The action that the window under the pointer last announced ("none" until one is announced).
function lastAction(source: DragSource, from: number): string {
  const announced = source.lines().slice(from).filter((line) => line.startsWith('action '));
  return announced.at(-1)?.slice('action '.length) ?? 'none';
}

// Drags from the source's window to `target` with the first button held, waits there until the
// app answers with `answer` ("copy", "none", ...), runs `whileOver` with the button still held,
// and drops. Returns how the drag ended for the source: "end <action>" or "failed <reason>".
export async function dragAndDrop(
  sandbox: Sandbox,
  source: DragSource,
  target: Point,
  answer: string,
  whileOver: () => Promise<void> = async () => {},
): Promise<string> {
  const x = (...args: string[]) => sandbox.x('xdotool', ...args);
  const start = await windowGeometry(sandbox, source.windowId);
  const grip = { x: start.x + Math.round(start.width / 2), y: start.y + Math.round(start.height / 2) };
  const from = source.lines().length;
  await pointerTo(sandbox, grip);
  await x('mousedown', '1');
  try {
    // Past GTK's drag threshold: the drag starts and takes the pointer.
    await waitFor('the drag to start', async () => {
      await x('mousemove_relative', '--', '-4', '0');
      return source.lines().slice(from).includes('begin') || undefined;
    });
    // Across to the target in a few steps, as a hand would.
    const begin = await pointerLocation(sandbox);
    const steps = 6;
    for (let step = 1; step <= steps; step++) {
      const px = Math.round(begin.x + ((target.x - begin.x) * step) / steps);
      const py = Math.round(begin.y + ((target.y - begin.y) * step) / steps);
      await x('mousemove', String(px), String(py));
    }
    // Each small move on the target makes the source ask the app for its answer again. The
    // answer counts once no other arrives for a while: the app answers every move, and the
    // button is released on the answer to the last one.
    await waitFor(`the app to answer "${answer}" over the target`, async () => {
      if (lastAction(source, from) !== answer) {
        await x('mousemove_relative', '--', '1', '0');
        await x('mousemove_relative', '--', '-1', '0');
        return undefined;
      }
      const heard = source.lines().length;
      await sleep(QUIET_MS);
      return (source.lines().length === heard && lastAction(source, from) === answer) || undefined;
    }).catch((error: Error) => {
      throw new Error(`${error.message}; its last answer was "${lastAction(source, from)}"`);
    });
    await whileOver();
  } finally {
    await x('mouseup', '1');
  }
  return waitForLine(source, 'the end of the drag', (line) => /^(end|failed) /.test(line), from);
}
