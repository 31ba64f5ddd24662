// The keyboard's Tab order: which elements Tab reaches, and the step from one to the next.
import { isShown } from './modal-layer';

const FOCUSABLE = 'a[href], button, input, select, textarea, [tabindex]';

// Out of reach: taken out of the order, disabled, inert, or hidden by its own or an ancestor's
// hidden attribute or inline display of none (how this page hides what is not shown).
function reachable(element: HTMLElement): boolean {
  if (element.tabIndex < 0) return false;
  if ('disabled' in element && element.disabled === true) return false;
  return !element.closest('[inert]') && isShown(element);
}

// The elements inside `root` (itself included) that Tab reaches, in document order.
export function tabbableWithin(root: HTMLElement): HTMLElement[] {
  const candidates = [root, ...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((element) => element.matches(FOCUSABLE));
  return candidates.filter(reachable);
}

// Moves the focus to `element`, with the focus ring when the move came from a key. The web view
// would otherwise decide by itself, and leaves a focus moved by a script without the ring.
export function moveFocus(element: HTMLElement, byKeyboard: boolean): void {
  element.focus({ focusVisible: byKeyboard } as FocusOptions);
}

// Where the focus stands relative to an order: at one of its members (`index`), or, when the
// focused element is not one of them, between them, after the first `index` members.
export interface FocusPoint {
  index: number;
  member: boolean;
}

// The index that Tab (or Shift+Tab, `backwards`) moves to, going round at either end; undefined
// for an empty order.
export function nextFocusIndex(length: number, point: FocusPoint, backwards: boolean): number | undefined {
  if (length === 0) return undefined;
  const step = backwards ? -1 : 1;
  const from = point.member ? point.index + step : backwards ? point.index - 1 : point.index;
  return ((from % length) + length) % length;
}

// Where `focused` stands in `order`. An element outside the order (the body, or something
// clicked that Tab does not reach) stands after the members that come before it in the document.
export function focusPoint(order: readonly Element[], focused: Element | null): FocusPoint {
  const index = focused ? order.indexOf(focused) : -1;
  if (index !== -1) return { index, member: true };
  if (!focused) return { index: 0, member: false };
  const before = order.filter(
    (element) => (focused.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_PRECEDING) !== 0 && !element.contains(focused),
  );
  return { index: before.length, member: false };
}

// `items` with the followers of each leader moved (or added) to just after it. Followers of a
// leader that is not among `items` stay where they are.
export function withFollowers<T>(items: readonly T[], followers: ReadonlyMap<T, readonly T[]>): T[] {
  const present = new Set(items);
  const moved = new Set([...followers].filter(([leader]) => present.has(leader)).flatMap(([, list]) => list));
  const result: T[] = [];
  for (const item of items) {
    if (moved.has(item)) continue;
    result.push(item, ...(followers.get(item) ?? []));
  }
  return result;
}
