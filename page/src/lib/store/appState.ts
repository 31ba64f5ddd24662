// The page's one state store: imported images, their selection and the export settings.
// Every operation that changes something notifies all listeners, in subscription order,
// before it returns.
import { DEFAULT_PROCESSING_OPTIONS, type ProcessingOptions } from './processingOptions';

export interface ProcessedFile {
  file: File;
  // JPEG data URL shown by the gallery.
  thumbnail: string;
}

export interface AppState {
  // Never changed in place: every change puts a new list here.
  files: ProcessedFile[];
  // Keeps insertion order; exports follow it.
  selectedIndices: Set<number>;
  // Never changed in place: every change puts a new record here.
  processingOptions: ProcessingOptions;
}

export type StateListener = (state: AppState) => void;

const state: AppState = {
  files: [],
  selectedIndices: new Set<number>(),
  processingOptions: { ...DEFAULT_PROCESSING_OPTIONS },
};

const listeners: StateListener[] = [];

function notify(): void {
  // A listener that throws ends this notification; the change itself stays.
  for (const listener of [...listeners]) listener(state);
}

// The live record, not a copy.
export function getAppState(): AppState {
  return state;
}

export function subscribeState(listener: StateListener): () => void {
  listeners.push(listener);
  return () => {
    const position = listeners.indexOf(listener);
    if (position !== -1) listeners.splice(position, 1);
  };
}

export function updateProcessingOptions(partial: Partial<ProcessingOptions>): void {
  state.processingOptions = { ...state.processingOptions, ...partial };
  notify();
}

export function addFiles(list: readonly ProcessedFile[]): void {
  const firstBatch = state.files.length === 0;
  state.files = [...state.files, ...list];
  if (firstBatch && state.files.length > 0) state.selectedIndices.add(0);
  notify();
}

export function clearAppState(): void {
  state.files = [];
  state.selectedIndices.clear();
  notify();
}

export function toggleIndexSelection(index: number): void {
  const selection = state.selectedIndices;
  if (selection.has(index)) selection.delete(index);
  else selection.add(index);
  notify();
}

// The argument is ignored, so that the function can serve directly as a click handler.
export function selectAllIndices(_ignored?: unknown): void {
  const count = state.files.length;
  if (state.selectedIndices.size === count) {
    state.selectedIndices.clear();
  } else {
    state.selectedIndices = new Set(Array.from({ length: count }, (_, index) => index));
  }
  notify();
}
