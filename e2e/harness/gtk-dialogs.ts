// Finding and answering the shell's GTK dialogs (the folder chooser, message and question
// boxes) with real key presses on the test display: the one place of the harness that does.
import type { WebDriver } from 'selenium-webdriver';
import { setTimeout as sleep } from 'node:timers/promises';
import { WINDOW_TITLE, type AppSession, type InvokeResult, type Sandbox } from './app.js';
import { awaitPageRequest, startPageRequest } from './page-requests.js';
import { run } from './processes.js';

export const FOLDER_CHOOSER_TITLE = 'Select Export Folder';

// The request the page sends for its export folder.
export const EXPORT_FOLDER_REQUEST = {
  options: { directory: true, multiple: false, title: FOLDER_CHOOSER_TITLE },
};

// The app's display and main window: all that its dialogs need, with or without WebDriver.
export type AppWindow = Pick<AppSession, 'sandbox' | 'windowId'>;

// ---- Finding windows ----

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

// The visible windows of this title other than the session's main window.
async function sessionDialogs(session: AppWindow, title: string): Promise<string[]> {
  return (await visibleWindowsNamed(session.sandbox, title)).filter((id) => id !== session.windowId);
}

// Waits for a visible window of this title other than the main window; the latest one.
export async function waitForDialog(session: AppWindow, title: string, timeoutMs = 60_000): Promise<string> {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const found = await sessionDialogs(session, title);
    if (found.length > 0) return found[found.length - 1];
    await sleep(100);
  }
  throw new Error(`no "${title}" window appeared`);
}

export async function waitForWindowGone(session: AppWindow, title: string, id: string, timeoutMs = 60_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (!(await visibleWindowsNamed(session.sandbox, title)).includes(id)) return;
    await sleep(100);
  }
  throw new Error(`the "${title}" window ${id} stayed open`);
}

// Whether a window of this title other than the main window shows up within `waitMs`.
export async function dialogAppears(session: AppWindow, title: string, waitMs: number): Promise<boolean> {
  try {
    await waitForDialog(session, title, waitMs);
    return true;
  } catch {
    return false;
  }
}

// Closes the dialog of this title that is open or about to open with Escape, and waits until
// it is gone.
export async function dismissDialog(session: AppWindow, title: string): Promise<void> {
  const id = await waitForDialog(session, title);
  await pressKeys(session.sandbox, id, 'Escape');
  await waitForWindowGone(session, title, id);
}

// ---- Keys ----

// Activates a dialog and presses keys in it (xdotool key names, e.g. "alt+o", "Escape").
export async function pressKeys(sandbox: Sandbox, windowId: string, ...keys: string[]): Promise<void> {
  await sandbox.x('xdotool', 'windowactivate', '--sync', windowId);
  await sandbox.x('xdotool', 'key', '--clearmodifiers', ...keys);
}

// Real key presses into the main window, after giving it the keyboard focus.
export async function pressKeysInMainWindow(session: AppWindow, ...keys: string[]): Promise<void> {
  for (const key of keys) await pressKeys(session.sandbox, session.windowId, key);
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

// ---- The folder chooser ----

// Types a folder into the open chooser's location field and accepts it. Delete drops GTK's
// inline completion, which would otherwise pick a subfolder.
export async function acceptFolderInChooser(sandbox: Sandbox, chooserId: string, folder: string): Promise<void> {
  await pressKeys(sandbox, chooserId, 'ctrl+l');
  await typeIntoGtk(sandbox, folder);
  await sandbox.x('xdotool', 'key', 'Delete');
  await sandbox.x('xdotool', 'key', 'Return');
}

// Picks `folder` in the folder chooser that is open or about to open, and waits until it closes.
export async function chooseFolder(session: AppWindow, folder: string): Promise<void> {
  const id = await waitForDialog(session, FOLDER_CHOOSER_TITLE);
  await acceptFolderInChooser(session.sandbox, id, folder);
  await waitForWindowGone(session, FOLDER_CHOOSER_TITLE, id);
}

// ---- The web view's file chooser ----

// The title of the web view's own chooser, which a click on the drop zone or the add-more card
// opens (only without WebDriver: under automation the web view answers it by itself).
export const FILE_CHOOSER_TITLE = 'Select Files';

// Picks every file that the web view's chooser shows in `folder` (its filter shows only images):
// the folder typed into the location field and opened with Return, which gives the folder's list
// the focus, then all of the list. The location field's completion list, which shows up a moment
// after the typing, takes a Return pressed before it: such a try is made again.
export async function chooseAllFilesIn(session: AppWindow, folder: string): Promise<void> {
  const id = await waitForDialog(session, FILE_CHOOSER_TITLE);
  for (let attempt = 0; attempt < 3; attempt++) {
    await pressKeys(session.sandbox, id, 'ctrl+l');
    await typeIntoGtk(session.sandbox, `${folder}/`);
    await sleep(1000);
    await session.sandbox.x('xdotool', 'key', 'Return');
    await sleep(1000);
    await session.sandbox.x('xdotool', 'key', 'ctrl+a');
    await sleep(300);
    await session.sandbox.x('xdotool', 'key', 'Return');
    try {
      await waitForWindowGone(session, FILE_CHOOSER_TITLE, id, 5_000);
      return;
    } catch {
      // the list did not take the keys: the chooser is still open
    }
  }
  throw new Error(`the file chooser did not take the files of ${folder}`);
}

export async function cancelFolderChooser(session: AppWindow): Promise<void> {
  await dismissDialog(session, FOLDER_CHOOSER_TITLE);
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

// ---- Message boxes ----

const READ_CLIPBOARD = `
import gi, sys
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk
text = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text()
sys.stdout.write(text if text is not None else '')
`;

// Takes the clipboard and lets it go with this short-lived process: afterwards it holds nothing.
const EMPTY_CLIPBOARD = `
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk
Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text('', -1)
Gdk.Display.get_default().flush()
`;

async function python(session: AppWindow, script: string): Promise<string> {
  const result = await run('/usr/bin/python3', ['-c', script], session.sandbox.env, 10_000);
  if (result.code !== 0) throw new Error(`the clipboard helper failed: ${result.stderr}`);
  return result.stdout;
}

export interface MessageBox {
  id: string;
  // The heading and the message, as the box's labels hold them.
  texts: string[];
}

// Waits for the app's message box and reads its two texts. Each label of the box is selectable:
// it takes the keyboard focus on Tab, which selects its whole text, and ctrl+c copies that. The
// clipboard is emptied before each copy, so a key press that reached a button copies nothing.
export async function readMessageBox(session: AppWindow, timeoutMs = 30_000): Promise<MessageBox> {
  const id = await waitForDialog(session, WINDOW_TITLE, timeoutMs);
  await session.sandbox.x('xdotool', 'windowactivate', '--sync', id);
  const texts: string[] = [];
  for (let press = 0; press < 6 && texts.length < 2; press++) {
    await python(session, EMPTY_CLIPBOARD);
    await session.sandbox.x('xdotool', 'key', '--clearmodifiers', 'Tab');
    await session.sandbox.x('xdotool', 'key', '--clearmodifiers', 'ctrl+c');
    const text = await python(session, READ_CLIPBOARD);
    if (text !== '' && !texts.includes(text)) texts.push(text);
  }
  return { id, texts };
}

// Presses OK (alt+o) or closes with Escape, and waits until the box is gone.
export async function answerMessageBox(session: AppWindow, id: string, answer: 'ok' | 'escape'): Promise<void> {
  await pressKeys(session.sandbox, id, answer === 'ok' ? 'alt+o' : 'Escape');
  await waitForWindowGone(session, WINDOW_TITLE, id);
}

// Closes the message box that is open or about to open with its OK button.
export async function closeMessageBox(session: AppWindow, timeoutMs?: number): Promise<void> {
  await answerMessageBox(session, await waitForDialog(session, WINDOW_TITLE, timeoutMs), 'ok');
}

// Reads the message box that is open or about to open, and closes it with OK.
export async function acknowledgeMessage(session: AppWindow, timeoutMs?: number): Promise<string> {
  const box = await readMessageBox(session, timeoutMs);
  await answerMessageBox(session, box.id, 'ok');
  return box.texts[1];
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
