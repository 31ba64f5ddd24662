// Builds one element from a fixed piece of markup. Only for the page's own constant markup (the
// gallery's, the preview's): never pass text that comes from a file or the user.
export function elementFromMarkup(markup: string): HTMLElement {
  const template = document.createElement('template');
  template.innerHTML = markup.trim();
  const element = template.content.firstElementChild;
  if (!(element instanceof HTMLElement)) throw new Error('Markup holds no element');
  return element;
}
