// Defines window.__VASKEL_INTERNALS__ (non-writable, non-configurable): invoke(command,
// payload, options) posts to ipc://localhost/<command> with a private copy of fetch and the
// per-run key, and metadata holds the window and web-view labels. The shell calls this
// function with the window's settings.
(/** @param {BridgeSettings} settings */ function installBridge(settings) {
  'use strict';
  const { windowLabel, webviewLabel, invokeKey } = settings;
  // Page code may replace these globals later; requests keep using the originals.
  const send = window.fetch.bind(window);
  const encode = encodeURIComponent;
  const toJson = JSON.stringify;
  const fromJson = JSON.parse;
  const isView = ArrayBuffer.isView.bind(ArrayBuffer);
  const OwnPromise = Promise;
  const reservedHeaders = ['content-type', 'vaskel-invoke-key'];

  /** @param {any} error */
  function describe(error) {
    if (error && typeof error.message === 'string' && error.message !== '') return error.message;
    return String(error);
  }

  /**
   * @param {unknown} payload
   * @returns {{ type: string, body: BodyInit }}
   */
  function requestBody(payload) {
    if (payload instanceof ArrayBuffer) {
      return { type: 'application/octet-stream', body: payload };
    }
    if (isView(payload)) {
      return {
        type: 'application/octet-stream',
        body: /** @type {Uint8Array<ArrayBuffer>} */ (
          new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength)),
      };
    }
    const text = toJson(payload);
    if (text === undefined) throw new TypeError('the payload cannot be sent as JSON');
    return { type: 'application/json', body: text };
  }

  /**
   * @param {string} type
   * @param {any} extra
   */
  function requestHeaders(type, extra) {
    /** @type {Record<string, string>} */
    const headers = {};
    if (extra !== null && typeof extra === 'object') {
      for (const name of Object.keys(extra)) {
        if (!reservedHeaders.includes(name.toLowerCase())) headers[name] = String(extra[name]);
      }
    }
    headers['Content-Type'] = type;
    headers['Vaskel-Invoke-Key'] = invokeKey;
    return headers;
  }

  /** @param {Response} response */
  function readAnswer(response) {
    return response.text().then(
      (text) => {
        if (response.status < 200 || response.status > 299) throw text;
        if (text === '') return null;
        try {
          return fromJson(text);
        } catch (error) {
          throw 'The shell sent an unreadable answer: ' + describe(error);
        }
      },
      (error) => {
        throw 'The answer of the shell could not be read: ' + describe(error);
      });
  }

  /**
   * @param {string} command
   * @param {unknown} [payload]
   * @param {{ headers?: unknown }} [options]
   */
  function invoke(command, payload = {}, options = {}) {
    try {
      const { type, body } = requestBody(payload);
      const headers = requestHeaders(type, options && options.headers);
      const url = 'ipc://localhost/' + encode(String(command));
      return send(url, { method: 'POST', headers, body }).then(
        readAnswer,
        (error) => {
          throw 'The request to the shell failed: ' + describe(error);
        });
    } catch (error) {
      return OwnPromise.reject('The request could not be sent: ' + describe(error));
    }
  }

  Object.defineProperty(window, '__VASKEL_INTERNALS__', {
    value: Object.freeze({
      invoke,
      metadata: Object.freeze({ windowLabel, webviewLabel }),
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})
