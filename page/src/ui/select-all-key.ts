// Ctrl+A selects every image of the gallery, unless a text field has the focus (where it selects
// the text) or a modal layer is shown.
import { getAppState, selectAllIndices } from '../lib/store/appState';
import { topmostModal } from './base/modal-layer';

const NOT_TEXT = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);

function isTextField(element: Element | null): boolean {
  if (element instanceof HTMLTextAreaElement) return true;
  if (element instanceof HTMLInputElement) return !NOT_TEXT.has(element.type);
  return element instanceof HTMLElement && element.isContentEditable;
}

export function wireSelectAllKey(): void {
  document.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey || event.key.toLowerCase() !== 'a') return;
    if (event.defaultPrevented || isTextField(document.activeElement) || topmostModal()) return;
    event.preventDefault();
    const { files, selectedIndices } = getAppState();
    if (selectedIndices.size !== files.length) selectAllIndices();
  });
}
