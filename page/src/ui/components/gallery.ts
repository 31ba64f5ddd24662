// The gallery: the drop zone while the store is empty, otherwise a grid of cards.
import { displayName } from '../../lib/shell/fileNames';
import { getAppState, subscribeState, toggleIndexSelection } from '../../lib/store/appState';
import { Component } from '../base/Component';
import { elementById } from '../base/elementById';
import { moveFocus } from '../base/focus-order';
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
    if (!focused) return;
    const target = focused.place === 'add-more' ? addMore : (cards[focused.place] ?? cards[cards.length - 1]);
    moveFocus(target, focused.ring);
  }

  // What has the keyboard focus in the gallery: a card by its index, or the add-more button, and
  // whether it shows the focus ring. The new cards take both over, so the focus stays in its
  // place when the cards are rebuilt.
  private focusedPlace(): { place: number | 'add-more'; ring: boolean } | null {
    const focused = document.activeElement;
    if (!(focused instanceof HTMLElement) || !this.container.contains(focused)) return null;
    const ring = focused.matches(':focus-visible');
    if (focused.id === 'addMoreBtn') return { place: 'add-more', ring };
    const index = Number(focused.closest<HTMLElement>('.gallery-card')?.dataset.index);
    return Number.isInteger(index) ? { place: index, ring } : null;
  }
}
