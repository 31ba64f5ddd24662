// One image of the gallery as a selectable card. For the keyboard and assistive technology it is
// a checkbox: a tab stop named after the file, checked while selected, toggled by Space.
import { elementFromMarkup } from '../markup/gallery-markup';

export interface GalleryCardProps {
  thumbnailUrl: string;
  fileName: string;
  index: number;
  isSelected: boolean;
  onClick: (index: number) => void;
  // The card's name for assistive technology (the display name when not given).
  accessibleName?: string;
}

// The card's tooltip.
export const CARD_TITLE = 'Double-click or press Enter to preview';

// Fixed markup only: every value that comes from a file is set afterwards as a property or text.
const CARD_MARKUP =
  '<div class="gallery-card" data-index="">' +
  '<div class="gallery-image-container"><div class="gallery-image-frame"><img></div></div>' +
  '<div class="gallery-card-footer">' +
  '<span class="gallery-card-name"></span>' +
  '<div class="gallery-checkbox"><span class="gallery-checkbox-icon">✓</span></div>' +
  '</div>' +
  '</div>';

export function createGalleryCard(props: GalleryCardProps): HTMLElement {
  const card = elementFromMarkup(CARD_MARKUP);
  card.dataset.index = String(props.index);
  card.title = CARD_TITLE;
  if (props.isSelected) card.classList.add('selected');
  const image = card.querySelector('img') as HTMLImageElement;
  image.src = props.thumbnailUrl;
  image.alt = props.fileName;
  (card.querySelector('.gallery-card-name') as HTMLElement).textContent = props.fileName;
  card.setAttribute('role', 'checkbox');
  card.setAttribute('aria-checked', String(props.isSelected));
  card.setAttribute('aria-label', props.accessibleName ?? props.fileName);
  card.tabIndex = 0;
  card.addEventListener('click', () => props.onClick(props.index));
  card.addEventListener('keydown', (event) => {
    if (event.key !== ' ' || event.repeat || event.ctrlKey || event.altKey || event.metaKey) return;
    // Space would otherwise scroll the gallery.
    event.preventDefault();
    props.onClick(props.index);
  });
  return card;
}
