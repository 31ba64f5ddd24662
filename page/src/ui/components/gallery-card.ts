// One image of the gallery as a selectable card.
import { elementFromMarkup } from '../markup/gallery-markup';

export interface GalleryCardProps {
  thumbnailUrl: string;
  fileName: string;
  index: number;
  isSelected: boolean;
  onClick: (index: number) => void;
}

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
  if (props.isSelected) card.classList.add('selected');
  const image = card.querySelector('img') as HTMLImageElement;
  image.src = props.thumbnailUrl;
  image.alt = props.fileName;
  (card.querySelector('.gallery-card-name') as HTMLElement).textContent = props.fileName;
  card.addEventListener('click', () => props.onClick(props.index));
  return card;
}
