// What the page shows when start-up fails: the error's text in place of the whole layout.
export function showErrorScreen(error: unknown): void {
  console.error(error);
  const block = document.createElement('pre');
  block.setAttribute('style', 'padding: 16px; color: #fff; background: #000;');
  block.textContent = String(error);
  document.body.replaceChildren(block);
}
