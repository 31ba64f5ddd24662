// Looks up a page element by id anywhere in the document; a missing one is a wiring error.
export function elementById<T extends HTMLElement = HTMLElement>(id: string): T {
  const element = document.getElementById(id);
  if (!element) throw new Error(`Page element not found: #${id}`);
  return element as T;
}
