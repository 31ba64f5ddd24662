/*
 * Runs drag_support_script against a fake document and bridge to check how presses on elements
 * marked with data-drag-region become window requests. The script adds a capture-phase mousedown
 * listener. A primary-button press whose own target has the attribute, with any value but "false",
 * sends start_dragging on the first click and internal_toggle_maximize on the second, and stops
 * the event so the page never sees it. Every other press passes through untouched. The last test
 * runs the script on top of the real bridge script and checks what reaches fetch.
 */
#include <gtest/gtest.h>

#include "bridge/page_scripts.h"
#include "js_context.h"

namespace vaskel {
namespace {

using nlohmann::json;
using testing::JsContext;

// A document that dispatches presses to its listeners in order (as the capture phase would
// reach them), a bridge that records requests, and elements with attributes.
constexpr const char* kFakePage = R"js(
  var window = globalThis;
  var listeners = [];
  var document = {
    addEventListener(type, listener, options) { listeners.push({ type, listener, options }); },
  };
  var calls = [];
  var answer = () => Promise.resolve(null);
  window.__VASKEL_INTERNALS__ = {
    invoke(...args) { calls.push(args); return answer(); },
  };
  function element(attributes, parent) {
    return {
      parent,
      getAttribute(name) { return name in attributes ? attributes[name] : null; },
    };
  }
  var pageSaw = 0;
  function press(target, button, detail) {
    const event = {
      target, button, detail, defaultPrevented: false, propagationStopped: false,
      immediatePropagationStopped: false,
      preventDefault() { this.defaultPrevented = true; },
      stopPropagation() { this.propagationStopped = true; },
      stopImmediatePropagation() { this.immediatePropagationStopped = true; },
    };
    for (const entry of listeners) {
      if (entry.type !== 'mousedown') continue;
      entry.listener(event);
      if (event.immediatePropagationStopped) break;
    }
    return event;
  }
)js";

class DragSupport : public ::testing::Test {
 protected:
  void SetUp() override {
    js.run(kFakePage);
    // The script's listener is registered before the page's, so it sits at listeners[0] and, like
    // a capture listener, runs first.
    js.run(drag_support_script());
    // The page's own listener, added later, as the page would.
    js.run("document.addEventListener('mousedown', () => { pageSaw += 1; });");
  }
  JsContext js;
};

TEST_F(DragSupport, ListensInTheCapturePhase) {
  EXPECT_EQ(js.run("listeners[0].type"), "mousedown");
  EXPECT_EQ(js.run("listeners[0].options === true || listeners[0].options.capture === true"), true);
}

// detail is the click count. A count of 1 on button 0 starts the drag, and
// stopImmediatePropagation keeps the page's own listener from running, which leaves pageSaw at 0.
TEST_F(DragSupport, SinglePressOnASurfaceStartsDraggingAndStopsTheEvent) {
  js.run("var event = press(element({ 'data-drag-region': '' }), 0, 1)");
  EXPECT_EQ(js.run("calls"), json({{"plugin:window|start_dragging"}}));
  EXPECT_EQ(js.run("[event.defaultPrevented, event.propagationStopped, "
                   "event.immediatePropagationStopped, pageSaw]"),
            json({true, true, true, 0}));
}

TEST_F(DragSupport, DoubleClickDragsOnTheFirstPressAndTogglesOnTheSecond) {
  js.run("var surface = element({ 'data-drag-region': '' }); press(surface, 0, 1); press(surface, 0, 2);");
  EXPECT_EQ(js.run("calls"),
            json({{"plugin:window|start_dragging"}, {"plugin:window|internal_toggle_maximize"}}));
}

// Any value but "false" marks a region, including "true" and arbitrary text.
TEST_F(DragSupport, ActsOnAnyValueButFalse) {
  js.run("press(element({ 'data-drag-region': 'true' }), 0, 1)");
  js.run("press(element({ 'data-drag-region': 'titlebar' }), 0, 2)");
  EXPECT_EQ(js.run("calls.length"), 2);
}

TEST_F(DragSupport, IgnoresEveryOtherPress) {
  struct Case {
    const char* name;
    const char* target;
    int button;
    int detail;
  };
  // Only the target's own attribute is read: a child of a region is ignored, so parents are not
  // consulted. A target without getAttribute is ignored as well, and in every case the page
  // listener still runs once.
  const Case cases[] = {
      {"secondary button", "element({ 'data-drag-region': '' })", 2, 1},
      {"middle button", "element({ 'data-drag-region': '' })", 1, 1},
      {"triple click", "element({ 'data-drag-region': '' })", 0, 3},
      {"no click count", "element({ 'data-drag-region': '' })", 0, 0},
      {"child of a surface", "element({}, element({ 'data-drag-region': '' }))", 0, 1},
      {"excluded element", "element({ 'data-drag-region': 'false' })", 0, 1},
      {"excluded element, double click", "element({ 'data-drag-region': 'false' })", 0, 2},
      {"no attribute", "element({ class: 'drag-region' })", 0, 1},
      {"target without attributes", "({})", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // pageSaw is reset so each case checks that the page's listener ran exactly once.
    js.run("pageSaw = 0; var event = press(" + std::string(c.target) + ", " +
           std::to_string(c.button) + ", " + std::to_string(c.detail) + ")");
    EXPECT_EQ(js.run("[calls.length, event.defaultPrevented, event.propagationStopped, pageSaw]"),
              json({0, false, false, 1}));
  }
}

TEST_F(DragSupport, IgnoresARefusedRequest) {
  // The fake answer is a rejected promise whose catch records that it was called, so the test
  // requires the script to attach a rejection handler and leave no refusal unhandled.
  js.run(R"(var handled = false;
            answer = () => { const p = Promise.reject('window not found');
                             const own = p.catch.bind(p);
                             p.catch = (f) => { handled = true; return own(f); };
                             return p; };
            press(element({ 'data-drag-region': '' }), 0, 1);)");
  EXPECT_EQ(js.run("handled"), true);
}

TEST(DragSupportOverTheBridge, SendsArgumentFreeRequestsThroughTheInternalBridge) {
  JsContext js;
  // This fake fetch has no receiver check, and this document records listeners without their
  // options. The bridge script runs first so that window.__VASKEL_INTERNALS__ exists when the
  // presses arrive.
  js.run(R"js(
    var window = globalThis;
    var requests = [];
    window.fetch = (url, init) => {
      requests.push([url, init.body]);
      return Promise.resolve({ status: 200, ok: true, text: () => Promise.resolve('null') });
    };
    var listeners = [];
    var document = { addEventListener(type, listener) { listeners.push(listener); } };
  )js");
  js.run(internal_bridge_script("main", "main", "k"));
  js.run(drag_support_script());
  js.run(R"(const surface = { getAttribute: () => '' };
            for (const detail of [1, 2]) {
              const event = { target: surface, button: 0, detail, preventDefault() {},
                              stopPropagation() {}, stopImmediatePropagation() {} };
              listeners.forEach((listener) => listener(event));
            })");
  // Click counts 1 and 2 must reach the shell as the two window commands, each with an empty JSON
  // object as body, because the script passes no payload.
  EXPECT_EQ(js.run("requests"),
            json::array({json::array({"ipc://localhost/plugin%3Awindow%7Cstart_dragging", "{}"}),
                         json::array({"ipc://localhost/plugin%3Awindow%7Cinternal_toggle_maximize",
                                      "{}"})}));
}

}  // namespace
}  // namespace vaskel
