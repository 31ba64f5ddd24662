// Enter and Space press an element that acts as a button without being one (a div with the role
// button), as they press a real button: through its click, so that it does exactly what a
// click does.
export function pressOnEnterOrSpace(element: HTMLElement): void {
  element.addEventListener('keydown', (event) => {
    if (event.target !== element || (event.key !== 'Enter' && event.key !== ' ')) return;
    if (event.repeat || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    element.click();
  });
}
