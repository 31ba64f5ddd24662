// Tab and Shift+Tab move the keyboard focus through the controls in the order the eye reads them,
// going round at the ends:
// - while a modal layer is shown, through that layer only, and the controls elsewhere that it
//   owns (aria-owns);
// - a popup that a control shows (aria-expanded, aria-controls) follows that control;
// - the window controls come first in the document but stand at the top bar's right end, so
//   they follow the top bar's own controls.
import { focusPoint, moveFocus, nextFocusIndex, tabbableWithin, withFollowers } from './base/focus-order';
import { isShown, topmostModal } from './base/modal-layer';

function addFollowers(followers: Map<HTMLElement, HTMLElement[]>, leader: HTMLElement, list: HTMLElement[]): void {
  followers.set(leader, [...(followers.get(leader) ?? []), ...list]);
}

function shownPopupOf(control: HTMLElement): HTMLElement | null {
  if (control.getAttribute('aria-expanded') !== 'true') return null;
  const popup = document.getElementById(control.getAttribute('aria-controls') ?? '');
  return popup && isShown(popup) ? popup : null;
}

function windowControlsAfterTopBar(items: HTMLElement[], followers: Map<HTMLElement, HTMLElement[]>): void {
  const slot = document.getElementById('window-controls-slot');
  const topBar = document.querySelector<HTMLElement>('.topbar');
  if (!slot || !topBar) return;
  const inTopBar = items.filter((item) => topBar.contains(item));
  const last = inTopBar[inTopBar.length - 1];
  if (last) addFollowers(followers, last, items.filter((item) => slot.contains(item)));
}

// A modal layer's tab stops with those of the elements it owns, in document order (the layers
// come last in the page, so what they own comes first).
function withinModal(modal: HTMLElement): HTMLElement[] {
  const owned = (modal.getAttribute('aria-owns') ?? '').split(/\s+/).filter(Boolean);
  const elements = owned.map((id) => document.getElementById(id)).filter((element): element is HTMLElement => element !== null);
  const stops = [...tabbableWithin(modal), ...elements.flatMap((element) => tabbableWithin(element))];
  return stops.sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
}

// The elements that Tab goes through now, in order.
export function tabOrder(): HTMLElement[] {
  const modal = topmostModal();
  const items = modal ? withinModal(modal) : tabbableWithin(document.body);
  const followers = new Map<HTMLElement, HTMLElement[]>();
  for (const item of items) {
    const popup = shownPopupOf(item);
    if (popup) addFollowers(followers, item, tabbableWithin(popup));
  }
  if (!modal) windowControlsAfterTopBar(items, followers);
  return withFollowers(items, followers);
}

// The web view names Shift+Tab "Unidentified" (GTK's ISO_Left_Tab); its physical key is Tab.
const isTab = (event: KeyboardEvent): boolean => event.key === 'Tab' || event.code === 'Tab';

export function wireTabNavigation(): void {
  document.addEventListener('keydown', (event) => {
    if (!isTab(event) || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    const order = tabOrder();
    const index = nextFocusIndex(order.length, focusPoint(order, document.activeElement), event.shiftKey);
    if (index !== undefined) moveFocus(order[index], true);
  });
}
