// Hands primary clicks on external links (target "_blank", or Ctrl/Shift held) to
// plugin:opener|open_url instead of navigating the page.
(() => {
  'use strict';
  const internals = window.__VASKEL_INTERNALS__;
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];

  /** @param {any} event */
  function nearestAnchor(event) {
    const path = typeof event.composedPath === 'function' ? event.composedPath() : [event.target];
    for (const node of path) {
      if (node && node.nodeType === 1 && typeof node.localName === 'string' &&
          node.localName.toLowerCase() === 'a') {
        return node;
      }
    }
    return null;
  }

  /** @param {string} address */
  function scheme(address) {
    const match = /^([A-Za-z][A-Za-z0-9+.-]*:)/.exec(address);
    return match ? match[1].toLowerCase() : '';
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = nearestAnchor(event);
    if (!anchor) return;
    const address = typeof anchor.href === 'string' ? anchor.href : '';
    if (address === '') return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    if (!schemes.includes(scheme(address))) return;
    event.preventDefault();
    internals.invoke('plugin:opener|open_url', { url: address }).catch((error) => {
      console.error('Could not open ' + address + ': ' + error);
    });
  });
})();
