// The modal layer on top: the shown element marked aria-modal that stacks highest. While one is
// shown, the keyboard works inside it only.

// Shown: neither it nor an ancestor is hidden by its attribute or an inline display of none.
export function isShown(element: HTMLElement): boolean {
  for (let node: HTMLElement | null = element; node; node = node.parentElement) {
    if (node.hidden || node.style.display === 'none') return false;
  }
  return true;
}

// The z-index that places the element: its own, or that of the nearest ancestor that has one.
function stackLevel(element: HTMLElement): number {
  for (let node: HTMLElement | null = element; node; node = node.parentElement) {
    const level = Number.parseInt(getComputedStyle(node).zIndex, 10);
    if (!Number.isNaN(level)) return level;
  }
  return 0;
}

export function topmostModal(root: ParentNode = document): HTMLElement | null {
  let top: HTMLElement | null = null;
  for (const modal of root.querySelectorAll<HTMLElement>('[aria-modal="true"]')) {
    if (isShown(modal) && (!top || stackLevel(modal) >= stackLevel(top))) top = modal;
  }
  return top;
}
