// Page start-up: platform marking, the layout, the window controls, then the components.
import { initWindowControls } from './components/window-controls';
import { layoutMarkup, windowControlsMarkup } from './markup/layoutMarkup';
import { applyOsClass } from './platformClass';
import { initRenderer } from './renderer';

export { applyOsClass } from './platformClass';
export { layoutMarkup, windowControlsMarkup } from './markup/layoutMarkup';

// Fails with the first error of any step.
export async function startApp(): Promise<void> {
  await applyOsClass();
  document.body.innerHTML = layoutMarkup;
  const slot = document.getElementById('window-controls-slot');
  if (slot) {
    slot.innerHTML = windowControlsMarkup;
    initWindowControls(slot);
  }
  initRenderer();
}
