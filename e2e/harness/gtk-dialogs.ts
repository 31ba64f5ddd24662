// Finding and answering the shell's GTK dialogs (folder chooser, message and question boxes)
// with real key presses on the test display.
import type { WebDriver } from 'selenium-webdriver';
import { setTimeout as sleep } from 'node:timers/promises';
import { WINDOW_TITLE, type InvokeResult, type Sandbox } from './app.js';
import { awaitPageRequest, startPageRequest } from './page-requests.js';
import { run } from './processes.js';

export const FOLDER_CHOOSER_TITLE = 'Select Export Folder';

// The request the page sends for its export folder.
export const EXPORT_FOLDER_REQUEST = {
  options: { directory: true, multiple: false, title: FOLDER_CHOOSER_TITLE },
};

async function visibleWindowsNamed(sandbox: Sandbox, title: string): Promise<string[]> {
  const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const found = await run('xdotool', ['search', '--onlyvisible', '--name', `^${escaped}$`], sandbox.env);
  return found.stdout.split('\n').map((line) => line.trim()).filter(Boolean);
}

async function isDialogWindow(sandbox: Sandbox, id: string): Promise<boolean> {
  const type = await run('xprop', ['-id', id, '_NET_WM_WINDOW_TYPE'], sandbox.env);
  return type.stdout.includes('_NET_WM_WINDOW_TYPE_DIALOG');
}

// The visible dialog-type windows with exactly this title.
export async function dialogWindows(sandbox: Sandbox, title: string): Promise<string[]> {
  const dialogs: string[] = [];
  for (const id of await visibleWindowsNamed(sandbox, title)) {
    if (await isDialogWindow(sandbox, id)) dialogs.push(id);
  }
  return dialogs;
}

// Waits until exactly `count` such dialogs are shown and returns them.
export async function waitForDialogs(
  sandbox: Sandbox,
  title: string,
  count: number,
  timeoutMs = 20_000,
): Promise<string[]> {
  const deadline = Date.now() + timeoutMs;
  let dialogs: string[] = [];
  while (Date.now() < deadline) {
    dialogs = await dialogWindows(sandbox, title);
    if (dialogs.length === count) return dialogs;
    await sleep(100);
  }
  throw new Error(`expected ${count} dialog(s) titled "${title}", found ${dialogs.length}`);
}

export function messageBoxes(sandbox: Sandbox): Promise<string[]> {
  return dialogWindows(sandbox, WINDOW_TITLE);
}

// Activates a dialog and presses keys in it (xdotool key names, e.g. "alt+o", "Escape").
export async function pressKeys(sandbox: Sandbox, windowId: string, ...keys: string[]): Promise<void> {
  await sandbox.x('xdotool', 'windowactivate', '--sync', windowId);
  await sandbox.x('xdotool', 'key', '--clearmodifiers', ...keys);
}

// Presses OK in every open message box, one box at a time: while several modal boxes are open,
// GTK hands the keys to the one that took the grab last, whichever box is active.
export async function closeMessageBoxes(sandbox: Sandbox): Promise<void> {
  let boxes = await messageBoxes(sandbox);
  while (boxes.length > 0) {
    await pressKeys(sandbox, boxes[boxes.length - 1], 'alt+o');
    boxes = await waitForDialogs(sandbox, WINDOW_TITLE, boxes.length - 1);
  }
}

// Types `text` into the focused GTK text field. xdotool types a character that the keyboard
// map lacks by remapping a key for it, which GTK does not always see in time (an "ä" came out
// as nothing or as "Ä"); such characters go through GTK's own Unicode entry instead
// (ctrl+shift+u, the code in hex, space), which needs ASCII keys only.
export async function typeIntoGtk(sandbox: Sandbox, text: string): Promise<void> {
  for (const run of text.match(/[\x20-\x7e]+|[^\x20-\x7e]/gu) ?? []) {
    if (/^[\x20-\x7e]/.test(run)) {
      await sandbox.x('xdotool', 'type', '--delay', '20', run);
    } else {
      await sandbox.x('xdotool', 'key', '--clearmodifiers', 'ctrl+shift+u');
      await sandbox.x('xdotool', 'type', '--delay', '20', run.codePointAt(0)!.toString(16));
      await sandbox.x('xdotool', 'key', 'space');
    }
  }
}

// Types a folder into the open chooser and accepts it. Delete drops GTK's inline completion,
// which would otherwise pick a subfolder.
export async function acceptFolderInChooser(sandbox: Sandbox, chooserId: string, folder: string): Promise<void> {
  await sandbox.x('xdotool', 'windowactivate', '--sync', chooserId);
  await sandbox.x('xdotool', 'key', '--clearmodifiers', 'ctrl+l');
  await typeIntoGtk(sandbox, folder);
  await sandbox.x('xdotool', 'key', 'Delete');
  await sandbox.x('xdotool', 'key', 'Return');
}

// Sends the page's folder request, drives the chooser and returns the request's outcome:
// `folder` is typed and accepted, or the chooser is cancelled with Escape when it is null.
export async function pickFolderFromPage(
  driver: WebDriver,
  sandbox: Sandbox,
  folder: string | null,
): Promise<InvokeResult> {
  const request = await startPageRequest(driver, 'plugin:dialog|open', EXPORT_FOLDER_REQUEST);
  const [chooser] = await waitForDialogs(sandbox, FOLDER_CHOOSER_TITLE, 1);
  if (folder === null) {
    await pressKeys(sandbox, chooser, 'Escape');
  } else {
    await acceptFolderInChooser(sandbox, chooser, folder);
  }
  return awaitPageRequest(driver, request);
}
