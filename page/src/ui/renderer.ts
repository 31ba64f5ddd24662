// Creates the page's components and wires the action bar, drop zone, file input and menu.
export function initRenderer(): void {}
