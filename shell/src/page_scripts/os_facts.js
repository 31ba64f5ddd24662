// Defines the read-only global OsFacts. The shell calls this function with the facts.
(/** @param {OsFacts} facts */ function defineOsFacts(facts) {
  'use strict';
  Object.defineProperty(window, 'OsFacts', {
    value: facts,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})
