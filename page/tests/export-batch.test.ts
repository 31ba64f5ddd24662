import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/lib/shell/bridge', () => ({ invoke: vi.fn() }));
vi.mock('../src/lib/pipeline/imageProcessor', () => ({ processImage: vi.fn() }));

import { processImage } from '../src/lib/pipeline/imageProcessor';
import { invoke } from '../src/lib/shell/bridge';
import * as appState from '../src/lib/store/appState';
import { DEFAULT_PROCESSING_OPTIONS } from '../src/lib/store/processingOptions';
import { exportBatch } from '../src/ui/actions/export-batch';
import { LoadingOverlay } from '../src/ui/components/loading-overlay';

const invokeMock = vi.mocked(invoke);
const processMock = vi.mocked(processImage);

const FOLDER = '/home/ann/Out';

let overlayEl: HTMLElement;
let textEl: HTMLElement;
let progressEl: HTMLElement;
let overlay: LoadingOverlay;
let alerts: string[];
// Every bridge request with what the overlay showed at that moment.
let requests: Array<{ command: string; payload: unknown; options: unknown; progress: string; overlayShown: boolean }>;

function imageFile(name: string): File {
  return new File([new Uint8Array([1, 2, 3])], name, { type: 'image/jpeg' });
}

function pngBytesFor(file: Blob): Uint8Array {
  return new TextEncoder().encode(`png:${(file as File).name}`);
}

function importImages(...names: string[]): void {
  appState.addFiles(names.map((name) => ({ file: imageFile(name), thumbnail: `data:thumb-${name}` })));
}

// Simulates the shell: answers the folder dialog and the joins, accepts writes.
function shellAnswers(
  overrides: Partial<Record<string, (payload: unknown, options: unknown) => unknown>> = {},
) {
  invokeMock.mockImplementation(async (command: string, payload?: unknown, options?: unknown) => {
    requests.push({
      command,
      // What was sent: the shell's file writing takes the bytes over and releases them after.
      payload: payload instanceof Uint8Array ? payload.slice() : payload,
      options,
      progress: progressEl.textContent ?? '',
      overlayShown: !overlayEl.hidden,
    });
    const override = overrides[command];
    if (override) return override(payload, options);
    if (command === 'plugin:dialog|open') return FOLDER;
    if (command === 'plugin:path|join') return (payload as { paths: string[] }).paths.join('/');
    if (command === 'plugin:fs|write_file') return null;
    throw new Error(`unexpected command ${command}`);
  });
}

const writtenPaths = () =>
  requests
    .filter((r) => r.command === 'plugin:fs|write_file')
    .map((r) => decodeURIComponent((r.options as { headers: { path: string } }).headers.path));

beforeEach(() => {
  document.body.innerHTML = `
    <div id="loading-overlay" hidden><div class="spinner"></div><div id="loading-text">Processing...</div><div id="loading-progress"></div></div>`;
  overlayEl = document.getElementById('loading-overlay')!;
  textEl = document.getElementById('loading-text')!;
  progressEl = document.getElementById('loading-progress')!;
  overlay = new LoadingOverlay(overlayEl, textEl, progressEl);
  alerts = [];
  requests = [];
  vi.stubGlobal('alert', (message: unknown) => alerts.push(String(message)));
  appState.clearAppState();
  appState.updateProcessingOptions({ ...DEFAULT_PROCESSING_OPTIONS });
  processMock.mockImplementation(async (file) => pngBytesFor(file));
  shellAnswers();
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  invokeMock.mockReset();
  processMock.mockReset();
});

describe('exportBatch', () => {
  it('with an empty gallery only alerts', async () => {
    await exportBatch(overlay);
    expect(alerts).toEqual(['No files selected.']);
    expect(invokeMock).not.toHaveBeenCalled();
    expect(overlayEl.hidden).toBe(true);
    expect(textEl.textContent).toBe('Processing...');
  });

  it('asks for a folder, then joins and writes each file in gallery order when none is selected', async () => {
    importImages('photo.jpg', 'IMG.final.jpeg', 'scan');
    appState.toggleIndexSelection(0); // the first batch selected index 0; deselect it
    await exportBatch(overlay);

    expect(requests.map((r) => [r.command, r.payload])).toEqual([
      ['plugin:dialog|open', { options: { directory: true, multiple: false, title: 'Select Export Folder' } }],
      ['plugin:path|join', { paths: [FOLDER, 'photo-vaskel.png'] }],
      ['plugin:fs|write_file', pngBytesFor(imageFile('photo.jpg'))],
      ['plugin:path|join', { paths: [FOLDER, 'IMG.final-vaskel.png'] }],
      ['plugin:fs|write_file', pngBytesFor(imageFile('IMG.final.jpeg'))],
      ['plugin:path|join', { paths: [FOLDER, 'scan-vaskel.png'] }],
      ['plugin:fs|write_file', pngBytesFor(imageFile('scan'))],
    ]);
    const write = requests[2];
    expect(write.payload).toBeInstanceOf(Uint8Array);
    expect(write.options).toEqual({
      headers: { path: encodeURIComponent(`${FOLDER}/photo-vaskel.png`), options: 'undefined' },
    });
    expect(alerts).toEqual(['Exported 3/3 images.']);
    expect(overlayEl.hidden).toBe(true);
    expect(textEl.textContent).toBe('Processing images...');
    expect(progressEl.textContent).toBe('3 / 3');
  });

  it('shows the overlay with its export texts while it writes', async () => {
    importImages('a.jpg', 'b.jpg');
    appState.selectAllIndices();
    let textWhileWriting = '';
    shellAnswers({
      'plugin:fs|write_file': () => {
        textWhileWriting = textEl.textContent ?? '';
        return null;
      },
    });
    await exportBatch(overlay);
    const dialog = requests[0];
    expect(dialog.overlayShown).toBe(false);
    expect(requests.slice(1).every((r) => r.overlayShown)).toBe(true);
    expect(requests.filter((r) => r.command === 'plugin:path|join').map((r) => r.progress)).toEqual([
      '0 / 2',
      '1 / 2',
    ]);
    expect(textWhileWriting).toBe('Exporting images...');
  });

  it.each([
    ['a flat frame', false, 2],
    // The blurred background's framing holds more memory: it waits for the write.
    ['the blurred background', true, 1],
  ])('with %s (blurred: %s), frames the next file while the current one is written only where that costs no photo of memory, and writes one at a time in order', async (_settings, blurred, framedDuringWrite) => {
    importImages('a.jpg', 'b.jpg', 'c.jpg');
    appState.selectAllIndices();
    appState.updateProcessingOptions({ useBlurredBackground: blurred });
    const { writing, write } = writesHeld();
    const exported = exportBatch(overlay);
    await writing.promise;
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(processMock).toHaveBeenCalledTimes(framedDuringWrite);
    expect(writtenPaths()).toEqual([`${FOLDER}/a-vaskel.png`]);
    write.resolve(null);
    await exported;
    expect(processMock).toHaveBeenCalledTimes(3);
    expect(requests.slice(1).map((r) => r.command)).toEqual(Array(3).fill(['plugin:path|join', 'plugin:fs|write_file']).flat());
    expect(alerts).toEqual(['Exported 3/3 images.']);
  });

  it('exports the selection in the order it was made', async () => {
    importImages('first.jpg', 'second.jpg', 'third.jpg');
    appState.toggleIndexSelection(0);
    appState.toggleIndexSelection(2);
    appState.toggleIndexSelection(0);
    await exportBatch(overlay);
    expect(writtenPaths()).toEqual([`${FOLDER}/third-vaskel.png`, `${FOLDER}/first-vaskel.png`]);
    expect(alerts).toEqual(['Exported 2/2 images.']);
  });

  it('frames every file with the settings as they stood when the export started', async () => {
    importImages('a.jpg', 'b.jpg');
    appState.selectAllIndices();
    appState.updateProcessingOptions({ frameColor: '#112233' });
    processMock.mockImplementation(async (file) => {
      appState.updateProcessingOptions({ frameColor: '#ffffff' });
      return pngBytesFor(file);
    });
    await exportBatch(overlay);
    expect(processMock.mock.calls.map(([, options]) => options.frameColor)).toEqual(['#112233', '#112233']);
  });

  it.each([
    ['framing', () => processMock.mockImplementation(async (file) => {
      if ((file as File).name === 'b.jpg') throw new Error('Image load failed');
      return pngBytesFor(file);
    })],
    ['writing', () => shellAnswers({
      'plugin:fs|write_file': (_bytes, options) => {
        const path = decodeURIComponent((options as { headers: { path: string } }).headers.path);
        if (path.endsWith('/b-vaskel.png')) throw `forbidden path: ${path}`;
        return null;
      },
    })],
  ])('a file whose %s fails is logged, skipped and not counted', async (_stage, makeFail) => {
    makeFail();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    importImages('a.jpg', 'b.jpg', 'c.jpg');
    appState.selectAllIndices();
    await exportBatch(overlay);

    expect(errors).toHaveBeenCalledTimes(1);
    expect(errors.mock.calls[0][0]).toBe('Failed to process b.jpg:');
    const progressAtJoins = requests
      .filter((r) => r.command === 'plugin:path|join')
      .map((r) => r.progress);
    expect(progressAtJoins.at(-1)).toBe('1 / 3'); // c.jpg starts with b.jpg not counted
    expect(progressEl.textContent).toBe('2 / 3');
    expect(writtenPaths()).toContain(`${FOLDER}/c-vaskel.png`);
    expect(alerts).toEqual(['Exported 2/3 images.']);
    expect(overlayEl.hidden).toBe(true);
  });

  it('numbers the output names that this export has already taken', async () => {
    importImages('a.jpg', 'b.jpg', 'a.png', 'a.gif');
    appState.selectAllIndices();
    await exportBatch(overlay);
    expect(writtenPaths()).toEqual(
      ['a-vaskel.png', 'b-vaskel.png', 'a-vaskel-2.png', 'a-vaskel-3.png'].map((name) => `${FOLDER}/${name}`),
    );
    expect(alerts).toEqual(['Exported 4/4 images.']);
    expect(progressEl.textContent).toBe('4 / 4');
  });

  it.each([
    // Nothing was sent for a file that could not be framed: its name stays free.
    ['framing', ['a-vaskel.png'], () => processMock.mockImplementation(async (file) => {
      if ((file as File).name === 'a.jpg') throw new Error('Image load failed');
      return pngBytesFor(file);
    })],
    // A write that reports a failure may still have replaced the file: its name stays taken.
    ['writing', ['a-vaskel.png', 'a-vaskel-2.png'], () => {
      let first = true;
      shellAnswers({
        'plugin:fs|write_file': () => {
          if (!first) return null;
          first = false;
          throw 'No space left on device';
        },
      });
    }],
  ])('after the first file fails at %s, the next one of its name writes %j', async (_stage, written, makeFail) => {
    makeFail();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    importImages('a.jpg', 'a.png');
    appState.selectAllIndices();
    await exportBatch(overlay);
    expect(writtenPaths()).toEqual(written.map((name) => `${FOLDER}/${name}`));
    expect(alerts).toEqual(['Exported 1/2 images.']);
  });

  it('counts 0 written when every file fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    processMock.mockRejectedValue(new Error('Canvas to blob failed'));
    importImages('a.jpg', 'b.jpg');
    appState.selectAllIndices();
    await exportBatch(overlay);
    expect(alerts).toEqual(['Exported 0/2 images.']);
    expect(progressEl.textContent).toBe('0 / 2');
  });

  it('writes nothing when the folder dialog is cancelled, and resets the overlay text', async () => {
    importImages('a.jpg');
    shellAnswers({ 'plugin:dialog|open': () => null });
    await exportBatch(overlay);
    expect(requests.map((r) => r.command)).toEqual(['plugin:dialog|open']);
    expect(processMock).not.toHaveBeenCalled();
    expect(alerts).toEqual([]);
    expect(overlayEl.hidden).toBe(true);
    expect(progressEl.textContent).toBe('');
    expect(textEl.textContent).toBe('Processing images...');
  });

  it('reports a failing folder dialog', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    importImages('a.jpg');
    shellAnswers({
      'plugin:dialog|open': () => {
        throw 'dialog broke';
      },
    });
    await exportBatch(overlay);
    expect(errors.mock.calls).toEqual([['Batch export failed:', 'dialog broke']]);
    expect(alerts).toEqual(['Batch export failed. Check console.']);
    expect(overlayEl.hidden).toBe(true);
    expect(textEl.textContent).toBe('Processing images...');
    expect(requests).toHaveLength(1);
  });
});

// Resolves or rejects from outside, for a step the test holds open.
function held<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

// Writes that wait for the test: `writing` resolves once the first one is sent.
function writesHeld() {
  const write = held<null>();
  const writing = held<void>();
  shellAnswers({
    'plugin:fs|write_file': () => {
      writing.resolve();
      return write.promise;
    },
  });
  return { writing, write };
}

const cancelButton = () => document.getElementById('loading-cancel') as HTMLButtonElement;

// Framing that waits for the test, or for a cancel, which rejects it with the signal's reason.
function framingHeldFor(name: string) {
  const framing = held<void>();
  const started = held<void>();
  processMock.mockImplementation(async (file, _options, signal) => {
    if ((file as File).name !== name) return pngBytesFor(file);
    started.resolve();
    await new Promise<void>((resolve, reject) => {
      signal?.addEventListener('abort', () => reject(signal.reason), { once: true });
      void framing.promise.then(resolve);
    });
    return pngBytesFor(file);
  });
  return { started: started.promise, finish: () => framing.resolve() };
}

describe('cancelling an export', () => {
  beforeEach(() => {
    importImages('a.jpg', 'b.jpg', 'c.jpg');
    appState.selectAllIndices();
  });

  it.each([
    ['a press on Cancel', () => cancelButton().click()],
    ['Escape', () => document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))],
  ])('%s abandons the file being framed, writes nothing more and tells how many were written', async (_how, press) => {
    const framing = framingHeldFor('b.jpg');
    const exported = exportBatch(overlay);
    // b.jpg is framed while a.jpg is written; the export then waits for it.
    await framing.started;
    await vi.waitFor(() => expect(progressEl.textContent).toBe('1 / 3'));
    expect(cancelButton().hidden).toBe(false);
    expect(document.activeElement).toBe(cancelButton());
    press();
    await exported;

    expect(writtenPaths()).toEqual([`${FOLDER}/a-vaskel.png`]);
    expect(processMock).toHaveBeenCalledTimes(2);
    expect(alerts).toEqual(['Export cancelled: 1 of 3 images written.']);
    expect(overlayEl.hidden).toBe(true);
    expect(cancelButton().hidden).toBe(true);
    expect(textEl.textContent).toBe('Processing images...');
    expect(progressEl.textContent).toBe('1 / 3');
  });

  it('finishes a write already sent, counts it, and abandons the file framed meanwhile', async () => {
    const { writing, write } = writesHeld();
    const exported = exportBatch(overlay);
    await writing.promise;
    cancelButton().click();
    expect(cancelButton().disabled).toBe(true);
    expect(overlayEl.hidden).toBe(false);
    write.resolve(null);
    await exported;

    expect(writtenPaths()).toEqual([`${FOLDER}/a-vaskel.png`]);
    expect(processMock.mock.calls.map(([file, , signal]) => [(file as File).name, signal?.aborted])).toEqual([
      ['a.jpg', true],
      ['b.jpg', true],
    ]);
    expect(alerts).toEqual(['Export cancelled: 1 of 3 images written.']);
  });

  it('abandons a framed file whose write was not sent yet', async () => {
    const join = held<string>();
    const joining = held<void>();
    shellAnswers({
      'plugin:path|join': (payload) => {
        joining.resolve();
        return join.promise.then(() => (payload as { paths: string[] }).paths.join('/'));
      },
    });
    const exported = exportBatch(overlay);
    await joining.promise;
    cancelButton().click();
    join.resolve('');
    await exported;

    expect(writtenPaths()).toEqual([]);
    expect(alerts).toEqual(['Export cancelled: 0 of 3 images written.']);
  });

  it('gives the framing the signal of the Cancel button, and a finished export never shows it pressed', async () => {
    await exportBatch(overlay);
    const signals = processMock.mock.calls.map(([, , signal]) => signal);
    expect(signals).toHaveLength(3);
    expect(new Set(signals).size).toBe(1);
    expect(signals[0]?.aborted).toBe(false);
    expect(alerts).toEqual(['Exported 3/3 images.']);
    expect(cancelButton().hidden).toBe(true);
  });
});
