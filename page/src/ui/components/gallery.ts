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
      }),
    );
    this.container.replaceChildren(...cards, createAddMoreButton(() => this.fileInput.click()));
  }
}
