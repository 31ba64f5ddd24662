// alert() answers at once and never fails; confirm() resolves to the user's answer.
(() => {
  const internals = window.__VASKEL_INTERNALS__;
  const text = (/** @type {unknown[]} */ args) => (args.length === 0 ? '' : String(args[0]));
  window.alert = function alert(...args) {
    internals.invoke('plugin:dialog|message', { message: text(args) }).catch(() => {});
  };
  // The page awaits the answer: the shell's message box does not block the page.
  /** @type {any} */ (window).confirm = async function confirm(/** @type {unknown[]} */ ...args) {
    return internals.invoke('plugin:dialog|confirm', { message: text(args) });
  };
})();
