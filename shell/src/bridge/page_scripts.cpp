#include "bridge/page_scripts.h"

#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vaskel {
namespace {

// A JavaScript literal of `value`: JSON text is valid JavaScript, and escaping keeps quotes,
// backslashes and line breaks inside the literal.
std::string js_literal(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Replaces every "@NAME@" marker of `script` with its value, in one pass, so a value that
// happens to contain a marker stays as it is.
std::string fill(std::string_view script, const std::map<std::string, std::string>& values) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const auto open = script.find('@', start);
    const auto close = open == std::string_view::npos ? open : script.find('@', open + 1);
    if (close == std::string_view::npos) break;
    auto value = values.find(std::string(script.substr(open + 1, close - open - 1)));
    if (value == values.end()) {
      out.append(script.substr(start, close - start));
      start = close;
      continue;
    }
    out.append(script.substr(start, open - start)).append(value->second);
    start = close + 1;
  }
  out.append(script.substr(start));
  return out;
}

constexpr const char* kBridgeScript = R"js((() => {
  'use strict';
  const windowLabel = @WINDOW_LABEL@;
  const webviewLabel = @WEBVIEW_LABEL@;
  const invokeKey = @INVOKE_KEY@;
  // Page code may replace these globals later; requests keep using the originals.
  const send = window.fetch.bind(window);
  const encode = encodeURIComponent;
  const toJson = JSON.stringify;
  const fromJson = JSON.parse;
  const isView = ArrayBuffer.isView.bind(ArrayBuffer);
  const OwnPromise = Promise;
  const reservedHeaders = ['content-type', 'vaskel-invoke-key'];

  function describe(error) {
    if (error && typeof error.message === 'string' && error.message !== '') return error.message;
    return String(error);
  }

  function requestBody(payload) {
    if (payload instanceof ArrayBuffer) {
      return { type: 'application/octet-stream', body: payload };
    }
    if (isView(payload)) {
      return {
        type: 'application/octet-stream',
        body: new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength),
      };
    }
    const text = toJson(payload);
    if (text === undefined) throw new TypeError('the payload cannot be sent as JSON');
    return { type: 'application/json', body: text };
  }

  function requestHeaders(type, extra) {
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
})();
)js";

constexpr const char* kLinkOpeningScript = R"js((() => {
  'use strict';
  const internals = window.__VASKEL_INTERNALS__;
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];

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
)js";

constexpr const char* kOsFactsScript = R"js((() => {
  'use strict';
  Object.defineProperty(window, 'OsFacts', {
    value: @FACTS@,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)js";

constexpr const char* kDragSupportScript = R"js((() => {
  'use strict';
  const internals = window.__VASKEL_INTERNALS__;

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
)js";

}  // namespace

std::string internal_bridge_script(const std::string& window_label,
                                   const std::string& webview_label,
                                   const std::string& invoke_key) {
  return fill(kBridgeScript, {{"WINDOW_LABEL", js_literal(window_label)},
                              {"WEBVIEW_LABEL", js_literal(webview_label)},
                              {"INVOKE_KEY", js_literal(invoke_key)}});
}

std::string link_opening_script() { return kLinkOpeningScript; }

std::string os_facts_script(const OsFacts& facts) {
  const nlohmann::ordered_json object = {
      {"eol", facts.eol},           {"os_type", facts.os_type}, {"platform", facts.platform},
      {"family", facts.family},     {"version", facts.version}, {"arch", facts.arch},
      {"exe_extension", facts.exe_extension},
  };
  return fill(kOsFactsScript, {{"FACTS", js_literal(object)}});
}

std::string drag_support_script() { return kDragSupportScript; }

}  // namespace vaskel
