import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/lib/shell/bridge', () => ({ invoke: vi.fn() }));
vi.mock('../src/lib/pipeline/imageProcessor', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../src/lib/pipeline/imageProcessor')>()),
  generateThumbnail: vi.fn(),
  processImage: vi.fn(),
}));

import { generateThumbnail, processImage } from '../src/lib/pipeline/imageProcessor';
import { invoke } from '../src/lib/shell/bridge';
import * as appState from '../src/lib/store/appState';
import { layoutMarkup } from '../src/ui/markup/layoutMarkup';
import { actionBarTexts, initRenderer } from '../src/ui/renderer';

const invokeMock = vi.mocked(invoke);
const thumbnailMock = vi.mocked(generateThumbnail);
const processMock = vi.mocked(processImage);

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const text = (id: string) => byId(id).textContent;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const file = (name: string, type = 'image/png') => new File([new Uint8Array([0])], name, { type });

function actionBar() {
  return [text('selectionCount'), text('selectAllBtn'), text('batchBtn')];
}

function dragEvent(type: string, files: File[], types = ['Files']): Event {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', {
    value: { files, types, dropEffect: 'copy' },
  });
  return event;
}

let progressSeen: string[];

beforeEach(() => {
  appState.clearAppState();
  appState.updateProcessingOptions({ frameColor: '#000000', useMasterColor: false });
  document.body.innerHTML = layoutMarkup;
  progressSeen = [];
  thumbnailMock.mockImplementation(async (blob) => {
    progressSeen.push(text('loading-progress') ?? '');
    return `data:thumb,${(blob as File).name}`;
  });
  initRenderer();
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  invokeMock.mockReset();
  thumbnailMock.mockReset();
  processMock.mockReset();
});

describe('actionBarTexts', () => {
  it.each([
    [0, 0, '0 images selected', 'Select All', 'Export All'],
    [1, 3, '1 images selected', 'Select All', 'Export (1)'],
    [0, 3, '0 images selected', 'Select All', 'Export All'],
    [3, 3, '3 images selected', 'Select None', 'Export (3)'],
  ])('%d of %d', (selected, total, count, selectAll, batch) => {
    expect(actionBarTexts(selected, total)).toEqual({ selectionCount: count, selectAll, batch });
  });
});

describe('initRenderer', () => {
  it('puts the icons in place and leaves the markup texts until the first change', () => {
    expect(byId('menuBtn').querySelector('svg')).not.toBeNull();
    expect(byId('exportSettingsBtn').querySelector('svg')).not.toBeNull();
    expect(actionBar()).toEqual(['0 images selected', 'Select All', 'Export']);
  });

  it('imports dropped images, skipping other files, and updates the action bar', async () => {
    const dropzone = byId('dropzone');
    const drop = dragEvent('drop', [file('a.png'), file('notes.txt', 'text/plain'), file('b.jpg', 'image/jpeg'), file('c.png')]);
    dropzone.classList.add('dragover');
    dropzone.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
    expect(dropzone.classList.contains('dragover')).toBe(false);
    expect(byId('loading-overlay').hidden).toBe(false);
    await settle();

    expect(progressSeen).toEqual(['0 / 3', '1 / 3', '2 / 3']);
    expect(text('loading-progress')).toBe('3 / 3');
    expect(byId('loading-overlay').hidden).toBe(true);
    const cards = byId('gallery').querySelectorAll('.gallery-card');
    expect(cards).toHaveLength(3);
    expect(cards[0].classList.contains('selected')).toBe(true);
    expect(actionBar()).toEqual(['1 images selected', 'Select All', 'Export (1)']);
    expect(byId('dropzone').style.display).toBe('none');

    byId('selectAllBtn').click();
    expect(actionBar()).toEqual(['3 images selected', 'Select None', 'Export (3)']);
    byId('selectAllBtn').click();
    expect(actionBar()).toEqual(['0 images selected', 'Select All', 'Export All']);
  });

  it('ignores a drop of files that are not images', async () => {
    const notified = vi.fn();
    const unsubscribe = appState.subscribeState(notified);
    byId('dropzone').dispatchEvent(dragEvent('drop', [file('a.txt', 'text/plain')]));
    await settle();
    unsubscribe();
    expect(notified).not.toHaveBeenCalled();
    expect(byId('loading-overlay').hidden).toBe(true);
    expect(text('loading-progress')).toBe('');
  });

  it('highlights the drop zone while a drag hovers over it', () => {
    const dropzone = byId('dropzone');
    const over = dragEvent('dragover', []);
    dropzone.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
    expect(dropzone.classList.contains('dragover')).toBe(true);
    dropzone.dispatchEvent(dragEvent('dragleave', []));
    expect(dropzone.classList.contains('dragover')).toBe(false);
  });

  it.each(['dragenter', 'dragover'])('accepts a drag on %s over a text of the zone and asks for a copy', (type) => {
    const dropzone = byId('dropzone');
    const over = dragEvent(type, []);
    (over as DragEvent).dataTransfer!.dropEffect = 'none';
    dropzone.querySelector('strong')!.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
    expect((over as DragEvent).dataTransfer!.dropEffect).toBe('copy');
    expect(dropzone.classList.contains('dragover')).toBe(true);
  });

  it('keeps the highlight while the drag moves between the zone and its texts', () => {
    const dropzone = byId('dropzone');
    const strong = dropzone.querySelector('strong')!;
    const muted = dropzone.querySelector('.muted')!;
    const highlighted = () => dropzone.classList.contains('dragover');
    // The web view sends dragenter on the element entered, then dragleave on the one left.
    const cross = (from: Element, to: Element) => {
      to.dispatchEvent(dragEvent('dragenter', []));
      from.dispatchEvent(dragEvent('dragleave', []));
    };
    dropzone.dispatchEvent(dragEvent('dragenter', []));
    cross(dropzone, strong);
    expect(highlighted()).toBe(true);
    cross(strong, muted);
    expect(highlighted()).toBe(true);
    cross(muted, dropzone);
    expect(highlighted()).toBe(true);
    dropzone.dispatchEvent(dragEvent('dragleave', [])); // out of the zone
    expect(highlighted()).toBe(false);

    dropzone.dispatchEvent(dragEvent('dragenter', []));
    cross(dropzone, strong);
    strong.dispatchEvent(dragEvent('dragleave', [])); // straight out from the text
    expect(highlighted()).toBe(false);
  });

  it('refuses file drops outside the drop zone but leaves other drags alone', () => {
    const title = document.querySelector('.title')!;
    const fileDrop = dragEvent('drop', [file('a.png')]);
    title.dispatchEvent(fileDrop);
    expect(fileDrop.defaultPrevented).toBe(true);
    const fileOver = dragEvent('dragover', [file('a.png')]);
    title.dispatchEvent(fileOver);
    expect((fileOver as DragEvent).dataTransfer!.dropEffect).toBe('none');
    const textDrop = dragEvent('drop', [], ['text/plain']);
    byId('input-vertical-w').dispatchEvent(textDrop);
    expect(textDrop.defaultPrevented).toBe(false);
    expect(appState.getAppState().files).toEqual([]);
  });

  it.each([['Files'], ['text/uri-list', 'text/html']])('refuses a drag of %s outside the drop zone', (...types) => {
    const over = dragEvent('dragover', [], types);
    document.querySelector('.title')!.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
    expect((over as DragEvent).dataTransfer!.dropEffect).toBe('none');
  });

  describe('a drop of a URI list, whose files the shell offers afterwards', () => {
    const offer = () => window.dispatchEvent(new Event('dropped-files-offered'));
    let chooser: ReturnType<typeof vi.spyOn>;
    beforeEach(() => {
      chooser = vi.spyOn(byId<HTMLInputElement>('fileInput'), 'click').mockImplementation(() => {});
    });

    it('opens the file chooser once, at the offer after a drop on the drop zone', async () => {
      const drop = dragEvent('drop', [], ['text/uri-list', 'text/html']);
      byId('dropzone').dispatchEvent(drop);
      expect(drop.defaultPrevented).toBe(true);
      await settle();
      expect(chooser).not.toHaveBeenCalled();
      expect(byId('loading-overlay').hidden).toBe(true);
      offer();
      offer();
      expect(chooser).toHaveBeenCalledOnce();
    });

    it('leaves the file chooser closed at an offer after no drop, a text drop or a drop with files', async () => {
      offer();
      byId('dropzone').dispatchEvent(dragEvent('drop', [], ['text/plain']));
      offer();
      byId('dropzone').dispatchEvent(dragEvent('drop', [file('a.png')]));
      await settle();
      offer();
      expect(chooser).not.toHaveBeenCalled();
      expect(appState.getAppState().files.map((f) => f.file.name)).toEqual(['a.png']);
    });
  });

  it('opens the file chooser from the drop zone and imports the chosen images', async () => {
    const fileInput = byId<HTMLInputElement>('fileInput');
    const chooser = vi.spyOn(fileInput, 'click').mockImplementation(() => {});
    byId('dropzone').click();
    expect(chooser).toHaveBeenCalledOnce();

    const chosen = [file('x.png'), file('y.gif', 'image/gif'), file('z.pdf', 'application/pdf')];
    Object.defineProperty(fileInput, 'files', { value: chosen, configurable: true });
    const valueWrites: string[] = [];
    Object.defineProperty(fileInput, 'value', {
      configurable: true,
      get: () => '',
      set: (value: string) => valueWrites.push(value),
    });
    fileInput.dispatchEvent(new Event('change'));
    expect(valueWrites).toEqual(['']);
    await settle();
    expect(appState.getAppState().files.map((f) => f.file.name)).toEqual(['x.png', 'y.gif']);
  });

  it('clears only after the user confirms', async () => {
    appState.addFiles([{ file: file('a.png'), thumbnail: 'data:a' }]);
    appState.updateProcessingOptions({ frameColor: '#123456' });
    let answer!: (confirmed: boolean) => void;
    invokeMock.mockImplementation(() => new Promise((resolve) => (answer = resolve)));

    byId('clearBtn').click();
    expect(invokeMock).toHaveBeenCalledExactlyOnceWith('plugin:dialog|confirm', {
      message: 'Are you sure you want to clear all images?',
    });
    await settle();
    expect(appState.getAppState().files).toHaveLength(1);
    answer(false);
    await settle();
    expect(appState.getAppState().files).toHaveLength(1);

    byId('clearBtn').click();
    answer(true);
    await settle();
    expect(appState.getAppState().files).toEqual([]);
    expect(byId('dropzone').style.display).toBe('flex');
    expect(appState.getAppState().processingOptions.frameColor).toBe('#123456');
    expect(actionBar()).toEqual(['0 images selected', 'Select All', 'Export All']);
  });

  it('asks before clearing an empty gallery too, and logs a failed question', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    invokeMock.mockRejectedValue('dialog refused');
    byId('clearBtn').click();
    await settle();
    expect(invokeMock).toHaveBeenCalledOnce();
    expect(errors).toHaveBeenCalledOnce();
  });

  it('toggles the settings menu and closes it on an outside click only', () => {
    const menu = byId('settings-menu');
    byId('menuBtn').click();
    expect(menu.hidden).toBe(false);
    byId('menuBtn').click();
    expect(menu.hidden).toBe(true);
    byId('menuBtn').click();
    menu.querySelector<HTMLElement>('.settings-header')!.click();
    expect(menu.hidden).toBe(false);
    document.querySelector<HTMLElement>('.title')!.click();
    expect(menu.hidden).toBe(true);
  });

  it('shows the export settings panel', () => {
    byId('exportSettingsBtn').click();
    expect(byId('export-settings-modal').hidden).toBe(false);
  });

  it('starts the export from the export button', async () => {
    const alerts: string[] = [];
    vi.stubGlobal('alert', (message: string) => alerts.push(message));
    byId('batchBtn').click();
    await settle();
    expect(alerts).toEqual(['No files selected.']);
  });

  describe('one import or export at a time', () => {
    let answerFolder!: (folder: string | null) => void;

    beforeEach(() => {
      appState.addFiles([{ file: file('a.png'), thumbnail: 'data:a' }]);
      invokeMock.mockImplementation((command: string) => {
        if (command === 'plugin:dialog|open') return new Promise((resolve) => (answerFolder = resolve));
        return Promise.reject(new Error(`unexpected ${command}`));
      });
    });

    const folderRequests = () => invokeMock.mock.calls.filter(([command]) => command === 'plugin:dialog|open');

    it('ignores the export button, drops and the file chooser while the folder chooser is open', async () => {
      byId('batchBtn').click();
      byId('batchBtn').click();
      byId('dropzone').dispatchEvent(dragEvent('drop', [file('b.png')]));
      const over = dragEvent('dragover', [file('b.png')]);
      byId('dropzone').dispatchEvent(over);
      const chooserClick = new MouseEvent('click', { cancelable: true });
      byId('fileInput').dispatchEvent(chooserClick);
      await settle();
      expect(folderRequests()).toHaveLength(1);
      expect(thumbnailMock).not.toHaveBeenCalled();
      expect((over as DragEvent).dataTransfer!.dropEffect).toBe('none');
      expect(byId('dropzone').classList.contains('dragover')).toBe(false);
      expect(chooserClick.defaultPrevented).toBe(true);

      answerFolder(null);
      await settle();
      byId('batchBtn').click();
      await settle();
      expect(folderRequests()).toHaveLength(2);
      answerFolder(null);
    });

    it('refuses a drag entering the drop zone and lets the offered files go while the folder chooser is open', async () => {
      const chooser = vi.spyOn(byId<HTMLInputElement>('fileInput'), 'click').mockImplementation(() => {});
      byId('batchBtn').click();
      await settle();
      const enter = dragEvent('dragenter', [], ['text/uri-list', 'text/html']);
      byId('dropzone').querySelector('strong')!.dispatchEvent(enter);
      expect(enter.defaultPrevented).toBe(false);
      expect(byId('dropzone').classList.contains('dragover')).toBe(false);

      byId('dropzone').dispatchEvent(dragEvent('drop', [], ['text/uri-list', 'text/html']));
      window.dispatchEvent(new Event('dropped-files-offered'));
      expect(chooser).not.toHaveBeenCalled();

      // An offer that comes after the drop, once an export has started, is let go as well.
      answerFolder(null);
      await settle();
      byId('dropzone').dispatchEvent(dragEvent('drop', [], ['text/uri-list', 'text/html']));
      byId('batchBtn').click();
      window.dispatchEvent(new Event('dropped-files-offered'));
      window.dispatchEvent(new Event('dropped-files-offered'));
      expect(chooser).not.toHaveBeenCalled();
      answerFolder(null);
    });

    it('makes the content under the overlay inert and takes the focus from its buttons', async () => {
      const covered = ['window-controls-slot', 'menuBtn', 'batchBtn', 'dropzone'].map((id) => byId(id));
      const above = ['settings-menu', 'export-settings-modal', 'custom-color-picker'].map((id) => byId(id));
      const inertOf = (elements: HTMLElement[]) => elements.map((element) => element.closest<HTMLElement>('[inert]') !== null || element.inert);
      // The framing of the one image goes on for the rest of the test.
      processMock.mockReturnValue(new Promise(() => {}));
      byId('batchBtn').focus();
      byId('batchBtn').click();
      answerFolder('/out');
      await settle();
      // The export now frames the image; the overlay is shown, its Cancel button has the focus.
      expect(byId('loading-overlay').hidden).toBe(false);
      expect(document.activeElement).toBe(byId('loading-cancel'));
      expect(byId('loading-overlay').contains(document.activeElement)).toBe(true);
      expect(inertOf(covered)).toEqual([true, true, true, true]);
      expect(inertOf(above)).toEqual([false, false, false]);
    });
  });
});
