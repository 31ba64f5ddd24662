import { describe, expect, it, vi } from 'vitest';
import { createAddMoreButton } from '../src/ui/components/gallery-add-more';
import { createGalleryCard } from '../src/ui/components/gallery-card';

describe('createGalleryCard', () => {
  it('builds the card markup with its index, image, name and selection', () => {
    const onClick = vi.fn();
    const card = createGalleryCard({
      thumbnailUrl: 'data:image/jpeg;base64,AAAA',
      fileName: 'holiday.photo',
      index: 7,
      isSelected: true,
      onClick,
    });
    expect(card.className).toBe('gallery-card selected');
    expect(card.getAttribute('data-index')).toBe('7');
    const image = card.querySelector(
      ':scope > .gallery-image-container > .gallery-image-frame > img',
    ) as HTMLImageElement;
    expect(image.getAttribute('src')).toBe('data:image/jpeg;base64,AAAA');
    expect(image.alt).toBe('holiday.photo');
    const footer = card.querySelector(':scope > .gallery-card-footer')!;
    expect(footer.querySelector(':scope > .gallery-card-name')!.textContent).toBe('holiday.photo');
    expect(
      footer.querySelector(':scope > .gallery-checkbox > .gallery-checkbox-icon')!.textContent,
    ).toBe('✓');

    (card.querySelector('.gallery-card-name') as HTMLElement).click();
    expect(onClick).toHaveBeenCalledExactlyOnceWith(7);
  });

  it('leaves an unselected card without the selected class', () => {
    const card = createGalleryCard({
      thumbnailUrl: 'data:,', fileName: 'a', index: 0, isSelected: false, onClick: () => {},
    });
    expect(card.classList.contains('selected')).toBe(false);
  });

  it('shows a name that looks like markup as text', () => {
    const name = '<img src=x onerror="alert(1)"><b>bold</b>';
    const card = createGalleryCard({
      thumbnailUrl: 'data:,', fileName: name, index: 0, isSelected: false, onClick: () => {},
    });
    expect(card.querySelector('.gallery-card-name')!.textContent).toBe(name);
    expect(card.querySelectorAll('img')).toHaveLength(1);
    expect(card.querySelector('b')).toBeNull();
    expect((card.querySelector('img') as HTMLImageElement).alt).toBe(name);
  });
});

describe('a card for the keyboard and assistive technology', () => {
  const card = (isSelected: boolean, onClick = vi.fn(), accessibleName?: string) =>
    createGalleryCard({ thumbnailUrl: 'data:,', fileName: 'holiday.photo', index: 4, isSelected, onClick, accessibleName });

  it.each([
    [true, 'holiday.photo.jpg', 'true', 'holiday.photo.jpg'],
    [false, undefined, 'false', 'holiday.photo'],
  ])('is a checkbox tab stop (selected %s, named %s)', (selected, name, checked, label) => {
    const element = card(selected, vi.fn(), name);
    expect([element.getAttribute('role'), element.getAttribute('aria-checked'), element.getAttribute('aria-label'), element.tabIndex]).toEqual([
      'checkbox', checked, label, 0,
    ]);
  });

  it('calls the click function with its index on Space, not on other or repeated keys', () => {
    const onClick = vi.fn();
    const element = card(false, onClick);
    const press = (init: KeyboardEventInit) => element.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
    expect(press({ key: ' ' })).toBe(false);
    press({ key: ' ', repeat: true });
    press({ key: ' ', ctrlKey: true });
    press({ key: 'x' });
    expect(onClick).toHaveBeenCalledExactlyOnceWith(4);
  });
});

describe('createAddMoreButton', () => {
  it('builds the add-more markup and calls back on a click', () => {
    const onClick = vi.fn();
    const button = createAddMoreButton(onClick);
    expect(button.tagName).toBe('BUTTON');
    expect(button.id).toBe('addMoreBtn');
    expect(button.className).toBe('gallery-add-more');
    const svg = button.querySelector(':scope > .gallery-add-icon > svg')!;
    expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg.getAttribute('fill')).toBe('none');
    expect(svg.getAttribute('stroke')).toBe('currentColor');
    expect(svg.getAttribute('stroke-width')).toBe('2');
    expect(svg.getAttribute('stroke-linecap')).toBe('round');
    expect(svg.getAttribute('stroke-linejoin')).toBe('round');
    expect(svg.querySelector('path')!.getAttribute('d')).toBe('M12 4v16m8-8H4');
    expect(button.querySelector(':scope > .gallery-add-text')!.textContent).toBe('Add More');
    button.click();
    expect(onClick).toHaveBeenCalledOnce();
  });
});
