// The gallery: the drop zone while the store is empty, otherwise a grid of cards.
import { displayName } from '../../lib/shell/fileNames';
import { getAppState, subscribeState, toggleIndexSelection } from '../../lib/store/appState';
import { Component } from '../base/Component';
import { elementById } from '../base/elementById';
import { createAddMoreButton } from './gallery-add-more';
import { createGalleryCard } from './gallery-card';

export class GalleryComponent extends Component {
  private dropzone!: HTMLElement;
  private fileInput!: HTMLInputElement;

  init(): void {
    // Both lie outside the gallery's container.
    this.dropzone = elementById('dropzone');
    this.fileInput = elementById<HTMLInputElement>('fileInput');
    subscribeState(() => this.render());
  }

  override render(): void {
    const { files, selectedIndices } = getAppState();
    if (files.length === 0) {
      this.dropzone.style.display = 'flex';
      this.container.style.display = 'none';
      return;
    }
    this.dropzone.style.display = 'none';
    this.container.style.display = 'grid';
    const cards = files.map((processed, index) =>
      createGalleryCard({
        thumbnailUrl: processed.thumbnail,
        fileName: displayName(processed.file.name),
        index,
        isSelected: selectedIndices.has(index),
        onClick: toggleIndexSelection,
        accessibleName: processed.file.name,
      }),
    );
    const focused = this.focusedPlace();
    const addMore = createAddMoreButton(() => this.fileInput.click());
    this.container.replaceChildren(...cards, addMore);
    const target = focused === 'add-more' ? addMore : focused === null ? undefined : (cards[focused] ?? cards[cards.length - 1]);
    target?.focus({ preventScroll: true });
  }

  // What has the keyboard focus in the gallery: a card by its index, or the add-more button. The
  // new cards take it over, so the focus stays in its place when the cards are rebuilt.
  private focusedPlace(): number | 'add-more' | null {
    const focused = document.activeElement;
    if (!(focused instanceof HTMLElement) || !this.container.contains(focused)) return null;
    if (focused.id === 'addMoreBtn') return 'add-more';
    const index = Number(focused.closest<HTMLElement>('.gallery-card')?.dataset.index);
    return Number.isInteger(index) ? index : null;
  }
}
