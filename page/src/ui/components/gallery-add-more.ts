// The button at the end of the gallery that opens the file chooser for more images.
import { elementFromMarkup } from '../markup/gallery-markup';

const PLUS_ICON =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" ' +
  'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M12 4v16m8-8H4"/></svg>';

const ADD_MORE_MARKUP =
  '<button class="gallery-add-more" id="addMoreBtn">' +
  `<div class="gallery-add-icon">${PLUS_ICON}</div>` +
  '<span class="gallery-add-text">Add More</span>' +
  '</button>';

export function createAddMoreButton(onClick: () => void): HTMLButtonElement {
  const button = elementFromMarkup(ADD_MORE_MARKUP) as HTMLButtonElement;
  button.addEventListener('click', () => onClick());
  return button;
}
