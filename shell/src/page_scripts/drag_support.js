// Turns presses on elements marked data-drag-region into window moves (single press) and
// maximise toggles (double press).
(() => {
  'use strict';
  const internals = window.__VASKEL_INTERNALS__;

  /** @param {any} element */
  function isDragSurface(element) {
    if (!element || typeof element.getAttribute !== 'function') return false;
    const region = element.getAttribute('data-drag-region');
    return region !== null && region !== 'false';
  }

  document.addEventListener('mousedown', (event) => {
    if (!isDragSurface(event.target)) return;
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    event.stopPropagation();
    const command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize'
                                       : 'plugin:window|start_dragging';
    internals.invoke(command).catch(() => {});
  }, true);
})();
