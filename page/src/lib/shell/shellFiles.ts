// The shell's folder, path and file operations used by the export.
import { releaseBuffer } from '../memory/bufferRelease';
import { invoke } from './bridge';

// Asks the user for the export folder; null when the dialog was cancelled.
export async function pickExportFolder(): Promise<string | null> {
  const folder = await invoke<unknown>('plugin:dialog|open', {
    options: { directory: true, multiple: false, title: 'Select Export Folder' },
  });
  if (folder === null || typeof folder === 'string') return folder;
  throw new TypeError(`Unexpected folder dialog result: ${JSON.stringify(folder)}`);
}

export async function joinPath(folder: string, name: string): Promise<string> {
  const joined = await invoke<unknown>('plugin:path|join', { paths: [folder, name] });
  if (typeof joined !== 'string') {
    throw new TypeError(`Unexpected path join result: ${JSON.stringify(joined)}`);
  }
  return joined;
}

// Creates or replaces the file at `path` with exactly `bytes`. The bytes travel as a raw body:
// a Blob body would crash the web view. No write options are sent, so the options field holds
// the text "undefined" and the shell uses its defaults. The bytes are handed over: once sent,
// their buffer is released (a framed photo's PNG is tens of megabytes, which the page would
// otherwise keep until its next garbage collection).
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  try {
    await invoke('plugin:fs|write_file', bytes, {
      headers: { path: encodeURIComponent(path), options: 'undefined' },
    });
  } finally {
    releaseBuffer(bytes.buffer);
  }
}
