import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/lib/pipeline/imageProcessor', () => ({ generateThumbnail: vi.fn() }));

import { generateThumbnail } from '../src/lib/pipeline/imageProcessor';
import * as appState from '../src/lib/store/appState';
import { handleFiles, imageFilesOf } from '../src/ui/actions/gallery-import';
import { GalleryComponent } from '../src/ui/components/gallery';
import { LoadingOverlay } from '../src/ui/components/loading-overlay';

const thumbnailMock = vi.mocked(generateThumbnail);

let gallery: HTMLElement;
let dropzone: HTMLElement;
let fileInput: HTMLInputElement;
let overlayEl: HTMLElement;
let progressEl: HTMLElement;
let overlay: LoadingOverlay;
const unsubscribers: Array<() => void> = [];

function track(listener: appState.StateListener): appState.StateListener {
  unsubscribers.push(appState.subscribeState(listener));
  return listener;
}

const file = (name: string, type = 'image/png') => new File([new Uint8Array([0])], name, { type });

beforeEach(() => {
  document.body.innerHTML = `
    <div class="scrollable-content">
      <div id="dropzone" class="dropzone"><strong>Drop images here&nbsp;</strong><div class="muted">or click to browse</div></div>
      <input type="file" id="fileInput" accept="image/*" multiple hidden>
      <div id="gallery" class="gallery" style="display: none;"></div>
    </div>
    <div id="loading-overlay" class="loading-overlay" hidden><div class="spinner"></div><div id="loading-text">Processing...</div><div id="loading-progress"></div></div>`;
  gallery = document.getElementById('gallery')!;
  dropzone = document.getElementById('dropzone')!;
  fileInput = document.getElementById('fileInput') as HTMLInputElement;
  overlayEl = document.getElementById('loading-overlay')!;
  progressEl = document.getElementById('loading-progress')!;
  overlay = new LoadingOverlay(overlayEl, document.getElementById('loading-text')!, progressEl);
  appState.clearAppState();
  thumbnailMock.mockImplementation(async (blob) => `data:thumb,${(blob as File).name}`);
});

afterEach(() => {
  while (unsubscribers.length) unsubscribers.pop()!();
  vi.restoreAllMocks();
  thumbnailMock.mockReset();
});

// Galleries of earlier tests stay subscribed; they only redraw their own detached elements.
function startGallery(): GalleryComponent {
  const component = new GalleryComponent(gallery);
  component.init();
  return component;
}

const cards = () => [...gallery.children] as HTMLElement[];

describe('GalleryComponent', () => {
  it('shows the drop zone while the store is empty and keeps the old cards hidden', () => {
    startGallery();
    appState.addFiles([{ file: file('a.png'), thumbnail: 'data:a' }]);
    expect(cards()).toHaveLength(2);
    appState.clearAppState();
    expect(dropzone.style.display).toBe('flex');
    expect(gallery.style.display).toBe('none');
    expect(cards()).toHaveLength(2);
  });

  it('renders one card per image in store order, then the add-more button', () => {
    startGallery();
    const name = '<b onclick="x()">evil</b>.png';
    appState.addFiles([
      { file: file('holiday.photo.jpg'), thumbnail: 'data:one' },
      { file: file('.png'), thumbnail: 'data:two' },
      { file: file(name), thumbnail: 'data:three' },
    ]);
    appState.toggleIndexSelection(2);
    expect(dropzone.style.display).toBe('none');
    expect(gallery.style.display).toBe('grid');
    const [first, second, third, addMore] = cards();
    expect(cards()).toHaveLength(4);
    expect([first, second, third].map((card) => card.dataset.index)).toEqual(['0', '1', '2']);
    expect([first, second, third].map((card) => card.classList.contains('selected'))).toEqual([
      true,
      false,
      true,
    ]);
    expect(
      [first, second, third].map((card) => card.querySelector('.gallery-card-name')!.textContent),
    ).toEqual(['holiday.photo', '', '<b onclick="x()">evil</b>']);
    expect(third.querySelector('b')).toBeNull();
    expect(first.querySelector('img')!.getAttribute('src')).toBe('data:one');
    expect(addMore.id).toBe('addMoreBtn');
  });

  it('toggles the selection on a card click and rebuilds every card', () => {
    startGallery();
    appState.addFiles([
      { file: file('a.png'), thumbnail: 'data:a' },
      { file: file('b.png'), thumbnail: 'data:b' },
    ]);
    const before = cards()[1];
    before.click();
    expect([...appState.getAppState().selectedIndices]).toEqual([0, 1]);
    expect(cards()[1]).not.toBe(before);
    expect(cards()[1].classList.contains('selected')).toBe(true);
    cards()[0].click();
    expect([...appState.getAppState().selectedIndices]).toEqual([1]);
  });

  it('opens the file chooser from the add-more button', () => {
    startGallery();
    const chooser = vi.spyOn(fileInput, 'click');
    appState.addFiles([{ file: file('a.png'), thumbnail: 'data:a' }]);
    cards().at(-1)!.click();
    expect(chooser).toHaveBeenCalledOnce();
    expect(appState.getAppState().selectedIndices.size).toBe(1);
  });
});

describe('imageFilesOf', () => {
  it('keeps only files whose MIME type begins with image/', () => {
    const kept = imageFilesOf([
      file('a.png'),
      file('notes.txt', 'text/plain'),
      file('b.jpg', 'image/jpeg'),
      file('noType', ''),
      file('c.svg', 'image/svg+xml'),
    ]);
    expect(kept.map((f) => f.name)).toEqual(['a.png', 'b.jpg', 'c.svg']);
    expect(imageFilesOf(null)).toEqual([]);
  });
});

describe('handleFiles', () => {
  it('does nothing for an empty list', async () => {
    const notified = vi.fn();
    track(notified);
    await handleFiles([], overlay);
    expect(overlayEl.hidden).toBe(true);
    expect(progressEl.textContent).toBe('');
    expect(notified).not.toHaveBeenCalled();
    expect(thumbnailMock).not.toHaveBeenCalled();
  });

  it('makes thumbnails one at a time behind the overlay and adds the batch once', async () => {
    const seen: Array<{ name: string; progress: string; shown: boolean }> = [];
    thumbnailMock.mockImplementation(async (blob) => {
      seen.push({ name: (blob as File).name, progress: progressEl.textContent!, shown: !overlayEl.hidden });
      return `data:thumb,${(blob as File).name}`;
    });
    const notified = vi.fn();
    track(notified);
    await handleFiles([file('a.png'), file('b.png'), file('c.png')], overlay);
    expect(seen).toEqual([
      { name: 'a.png', progress: '0 / 3', shown: true },
      { name: 'b.png', progress: '1 / 3', shown: true },
      { name: 'c.png', progress: '2 / 3', shown: true },
    ]);
    expect(progressEl.textContent).toBe('3 / 3');
    expect(overlayEl.hidden).toBe(true);
    expect(notified).toHaveBeenCalledOnce();
    const { files, selectedIndices } = appState.getAppState();
    expect(files.map((f) => [f.file.name, f.thumbnail])).toEqual([
      ['a.png', 'data:thumb,a.png'],
      ['b.png', 'data:thumb,b.png'],
      ['c.png', 'data:thumb,c.png'],
    ]);
    expect([...selectedIndices]).toEqual([0]);
  });

  it('logs and skips a file without a thumbnail; the progress stops short', async () => {
    const failure = new Error('Image load failed');
    thumbnailMock.mockImplementation(async (blob) => {
      if ((blob as File).name === 'broken.png') throw failure;
      return `data:thumb,${(blob as File).name}`;
    });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const progressAtAdd: string[] = [];
    track(() => progressAtAdd.push(progressEl.textContent!));
    await handleFiles([file('a.png'), file('broken.png'), file('c.png')], overlay);
    expect(errors.mock.calls).toEqual([['Error generating thumbnail for', 'broken.png', failure]]);
    expect(progressAtAdd).toEqual(['2 / 3']);
    expect(appState.getAppState().files.map((f) => f.file.name)).toEqual(['a.png', 'c.png']);
    expect(overlayEl.hidden).toBe(true);
  });

  it('adds an empty batch when every file fails and keeps showing the drop zone', async () => {
    startGallery();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    thumbnailMock.mockRejectedValue(new Error('Image load failed'));
    const overlayShown: boolean[] = [];
    track(() => overlayShown.push(!overlayEl.hidden));
    await handleFiles([file('x.png'), file('y.png')], overlay);
    expect(overlayShown).toEqual([true]);
    expect(overlayEl.hidden).toBe(true);
    expect(appState.getAppState().files).toEqual([]);
    expect(dropzone.style.display).toBe('flex');
    expect(progressEl.textContent).toBe('0 / 2');
  });

  it('hides the overlay even when adding the batch raises', async () => {
    const broken = new Error('listener failed');
    track(() => {
      throw broken;
    });
    await expect(handleFiles([file('a.png')], overlay)).rejects.toBe(broken);
    expect(overlayEl.hidden).toBe(true);
    expect(appState.getAppState().files).toHaveLength(1);
  });

  it('imports the same file twice as two images', async () => {
    const same = file('twice.png');
    await handleFiles([same], overlay);
    await handleFiles([same], overlay);
    expect(appState.getAppState().files.map((f) => f.file)).toEqual([same, same]);
  });
});
