import { beforeEach, describe, expect, it, vi } from 'vitest';

type Store = typeof import('../src/lib/store/appState');
let store: Store;

// Each test starts from a freshly loaded store in its initial state.
beforeEach(async () => {
  vi.resetModules();
  store = await import('../src/lib/store/appState');
});

function images(...names: string[]) {
  return names.map((name) => ({ file: new File(['x'], name, { type: 'image/png' }), thumbnail: `data:,${name}` }));
}

function selection(): number[] {
  return [...store.getAppState().selectedIndices];
}

describe('initial state', () => {
  it('is empty with the default export settings', () => {
    const state = store.getAppState();
    expect(state.files).toEqual([]);
    expect(selection()).toEqual([]);
    expect(state.processingOptions).toEqual({
      verticalRatio: 0.8,
      horizontalRatio: 1.25,
      frameColor: '#000000',
      useBlurredBackground: false,
      useMasterColor: false,
    });
  });

  it('is one live record for the life of the page', () => {
    const state = store.getAppState();
    store.addFiles(images('a.png'));
    store.clearAppState();
    expect(store.getAppState()).toBe(state);
  });
});

describe('addFiles', () => {
  it('selects exactly index 0 for a first batch and nothing more for later batches', () => {
    store.addFiles(images('a.png', 'b.png', 'c.png'));
    expect(selection()).toEqual([0]);
    store.addFiles(images('d.png', 'e.png'));
    expect(selection()).toEqual([0]);
    expect(store.getAppState().files.map((f) => f.file.name)).toEqual(['a.png', 'b.png', 'c.png', 'd.png', 'e.png']);
  });

  it('leaves a later batch unselected even after index 0 was deselected', () => {
    store.addFiles(images('a.png'));
    store.toggleIndexSelection(0);
    store.addFiles(images('b.png'));
    expect(selection()).toEqual([]);
  });

  it('puts a new list in place and keeps the handles given', () => {
    const before = store.getAppState().files;
    const batch = images('a.png');
    store.addFiles(batch);
    const after = store.getAppState().files;
    expect(after).not.toBe(before);
    expect(before).toEqual([]);
    expect(after[0]).toBe(batch[0]);
  });

  it('changes nothing for an empty batch but still notifies', () => {
    const listener = vi.fn();
    store.subscribeState(listener);
    store.addFiles([]);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.getAppState().files).toEqual([]);
    expect(selection()).toEqual([]);
  });

  it('treats the first batch after clearing as a first batch again', () => {
    store.addFiles(images('a.png', 'b.png'));
    store.toggleIndexSelection(1);
    store.clearAppState();
    store.addFiles(images('c.png', 'd.png'));
    expect(selection()).toEqual([0]);
  });
});

describe('clearAppState', () => {
  it('removes the images and the selection but keeps the export settings', () => {
    store.updateProcessingOptions({ frameColor: '#123456', useBlurredBackground: true });
    store.addFiles(images('a.png', 'b.png'));
    const selected = store.getAppState().selectedIndices;
    store.clearAppState();
    const state = store.getAppState();
    expect(state.files).toEqual([]);
    expect(state.selectedIndices).toBe(selected);
    expect(selection()).toEqual([]);
    expect(state.processingOptions.frameColor).toBe('#123456');
    expect(state.processingOptions.useBlurredBackground).toBe(true);
  });

  it('notifies on an empty store', () => {
    const listener = vi.fn();
    store.subscribeState(listener);
    store.clearAppState();
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe('toggleIndexSelection', () => {
  it('keeps insertion order and changes the set in place', () => {
    store.addFiles(images('a.png', 'b.png', 'c.png'));
    store.toggleIndexSelection(0);
    const set = store.getAppState().selectedIndices;
    store.toggleIndexSelection(2);
    store.toggleIndexSelection(0);
    expect(selection()).toEqual([2, 0]);
    expect(store.getAppState().selectedIndices).toBe(set);
  });

  it('does not check the index against the list', () => {
    store.toggleIndexSelection(7);
    expect(selection()).toEqual([7]);
  });
});

describe('selectAllIndices', () => {
  it('selects every image in gallery order with a new set, then selects none in place', () => {
    store.addFiles(images('a.png', 'b.png', 'c.png'));
    const first = store.getAppState().selectedIndices;
    store.selectAllIndices();
    const all = store.getAppState().selectedIndices;
    expect([...all]).toEqual([0, 1, 2]);
    expect(all).not.toBe(first);
    store.selectAllIndices();
    expect(store.getAppState().selectedIndices).toBe(all);
    expect(selection()).toEqual([]);
  });

  it('reorders a partial selection into gallery order', () => {
    store.addFiles(images('a.png', 'b.png', 'c.png'));
    store.toggleIndexSelection(2);
    store.selectAllIndices();
    expect(selection()).toEqual([0, 1, 2]);
  });

  it('leaves an empty store unselected and still notifies every listener', () => {
    const first = vi.fn();
    const second = vi.fn();
    store.subscribeState(first);
    store.subscribeState(second);
    store.selectAllIndices();
    expect(selection()).toEqual([]);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it('ignores an argument such as a click event', () => {
    store.addFiles(images('a.png', 'b.png'));
    store.selectAllIndices(new MouseEvent('click'));
    expect(selection()).toEqual([0, 1]);
  });
});

describe('updateProcessingOptions', () => {
  it('overlays the given fields on a new record and leaves earlier records unchanged', () => {
    const before = store.getAppState().processingOptions;
    store.updateProcessingOptions({ frameColor: '#ff000080' });
    const after = store.getAppState().processingOptions;
    expect(after).not.toBe(before);
    expect(before.frameColor).toBe('#000000');
    expect(after).toEqual({ ...before, frameColor: '#ff000080' });
  });

  it('changes both ratios in one notification', () => {
    const listener = vi.fn();
    store.subscribeState(listener);
    store.updateProcessingOptions({ verticalRatio: 1, horizontalRatio: 2 });
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.getAppState().processingOptions).toMatchObject({ verticalRatio: 1, horizontalRatio: 2 });
  });
});

describe('subscriptions', () => {
  it('calls listeners synchronously, in subscription order, with the state record', () => {
    const calls: string[] = [];
    store.subscribeState((state) => calls.push(`a:${state.files.length}`));
    store.subscribeState((state) => calls.push(`b:${state.files.length}`));
    store.addFiles(images('a.png'));
    expect(calls).toEqual(['a:1', 'b:1']);
  });

  it('unsubscribes once; a second call does nothing', () => {
    const listener = vi.fn();
    const other = vi.fn();
    const unsubscribe = store.subscribeState(listener);
    store.subscribeState(other);
    unsubscribe();
    unsubscribe();
    store.clearAppState();
    expect(listener).not.toHaveBeenCalled();
    expect(other).toHaveBeenCalledTimes(1);
  });

  it('removes one occurrence at a time of a listener subscribed twice', () => {
    const listener = vi.fn();
    const unsubscribe = store.subscribeState(listener);
    store.subscribeState(listener);
    store.clearAppState();
    expect(listener).toHaveBeenCalledTimes(2);
    unsubscribe();
    store.clearAppState();
    expect(listener).toHaveBeenCalledTimes(3);
  });

  it('stops a notification at a throwing listener, keeps the change and passes the error on', () => {
    const later = vi.fn();
    store.subscribeState(() => {
      throw new Error('listener failed');
    });
    store.subscribeState(later);
    expect(() => store.addFiles(images('a.png'))).toThrow('listener failed');
    expect(later).not.toHaveBeenCalled();
    expect(store.getAppState().files).toHaveLength(1);
    expect(selection()).toEqual([0]);
  });

  it('does not notify on subscribing or reading', () => {
    const listener = vi.fn();
    store.subscribeState(listener);
    store.getAppState();
    expect(listener).not.toHaveBeenCalled();
  });
});
