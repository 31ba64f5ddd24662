/*
 * Tests the link-opening page script by loading it into a JavaScriptCore context on top of a fake
 * window and bridge, then simulating clicks on anchors. The fake page must be evaluated first, so
 * that the script finds window.addEventListener when it registers its click listener. Each
 * simulated click calls every recorded click listener with one event. The event's composedPath
 * runs from the clicked node up through its ancestors, then to a document node and the window.
 * click reports whether preventDefault was called during that click, and any opening shows up as a
 * recorded invoke call on the fake bridge.
 */
#include <gtest/gtest.h>

#include "bridge/page_scripts.h"
#include "js_context.h"

namespace vaskel {
namespace {

using nlohmann::json;
using testing::JsContext;

// A window that collects its listeners, a bridge that records requests, and clicks whose
// event path runs from the clicked element up through its ancestors.
constexpr const char* kFakePage = R"js(
  var window = globalThis;
  var listeners = [];
  window.addEventListener = (type, listener, options) => listeners.push({ type, listener, options });
  var calls = [];
  window.__VASKEL_INTERNALS__ = {
    invoke(command, payload) { calls.push({ command, payload }); return Promise.resolve(null); },
  };
  function element(localName, fields, parent) {
    return Object.assign({ nodeType: 1, localName, parent }, fields);
  }
  function click(target, fields) {
    const path = [];
    for (let node = target; node; node = node.parent) path.push(node);
    path.push({ nodeType: 9 }, window);
    const event = Object.assign({
      target, button: 0, ctrlKey: false, shiftKey: false, metaKey: false, altKey: false,
      defaultPrevented: false,
      composedPath() { return path; },
      preventDefault() { this.defaultPrevented = true; this.cancelledHere = true; },
    }, fields);
    for (const entry of listeners) if (entry.type === 'click') entry.listener(event);
    return event.cancelledHere === true;
  }
)js";

// Each case splices anchor and click into the script as JavaScript object-literal source, so both
// must be valid expressions; opens says whether the click should be cancelled and turned into
// exactly one open request.
struct LinkCase {
  const char* name;
  const char* anchor;  // element('a', ...) fields
  const char* click;   // event fields
  bool opens;
};

class LinkOpening : public ::testing::TestWithParam<LinkCase> {};

// The clicked span sits two levels below the anchor, inside a b, so the script has to find the
// anchor on the event path rather than at the target.
TEST_P(LinkOpening, OpensOnlyExternalLinksMeantForANewPlace) {
  const auto& c = GetParam();
  JsContext js;
  js.run(kFakePage);
  js.run(link_opening_script());
  js.run(std::string("var anchor = element('a', ") + c.anchor + ");" +
         "var label = element('span', {}, element('b', {}, anchor));" +
         "var prevented = click(label, " + c.click + ");");
  if (c.opens) {
    EXPECT_EQ(js.run("prevented"), true);
    EXPECT_EQ(js.run("calls"),
              json::parse(R"([{"command": "plugin:opener|open_url", "payload": {"url": ")" +
                          js.run("anchor.href").get<std::string>() + "\"}}]"));
  } else {
    // Otherwise the script must neither call preventDefault nor invoke anything.
    EXPECT_EQ(js.run("prevented"), false);
    EXPECT_EQ(js.run("calls"), json::array());
  }
}

// Going by the cases, a _blank target opens http and https links whatever the letter case of the
// scheme, and Ctrl or Shift opens mailto and tel links that have no target. Nothing opens for a
// plain same-window click, another target, page, javascript or file addresses, an empty href, a
// non-primary button, Meta or Alt held, or an event already prevented. AlreadyHandled presets
// defaultPrevented, which leaves cancelledHere unset, so prevented reads false there; each
// instance is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Clicks, LinkOpening,
    ::testing::Values(
        LinkCase{"BlankTargetHttps", "{ href: 'https://example.com/a?b=1', target: '_blank' }", "{}", true},
        LinkCase{"BlankTargetHttp", "{ href: 'http://example.com/', target: '_blank' }", "{}", true},
        LinkCase{"CtrlClickMailto", "{ href: 'mailto:someone@example.com', target: '' }", "{ ctrlKey: true }", true},
        LinkCase{"ShiftClickTel", "{ href: 'tel:+123456', target: '' }", "{ shiftKey: true }", true},
        LinkCase{"UpperCaseScheme", "{ href: 'HTTPS://example.com/', target: '_blank' }", "{}", true},
        LinkCase{"SameWindowLink", "{ href: 'https://example.com/', target: '' }", "{}", false},
        LinkCase{"OtherTarget", "{ href: 'https://example.com/', target: 'frame' }", "{}", false},
        LinkCase{"PageLink", "{ href: 'page://localhost/other', target: '_blank' }", "{}", false},
        LinkCase{"ScriptLink", "{ href: 'javascript:alert(1)', target: '_blank' }", "{}", false},
        LinkCase{"FileLink", "{ href: 'file:///etc/passwd', target: '_blank' }", "{}", false},
        LinkCase{"NoAddress", "{ href: '', target: '_blank' }", "{}", false},
        LinkCase{"MiddleButton", "{ href: 'https://example.com/', target: '_blank' }", "{ button: 1 }", false},
        LinkCase{"MetaHeld", "{ href: 'https://example.com/', target: '_blank' }", "{ metaKey: true }", false},
        LinkCase{"AltHeld", "{ href: 'https://example.com/', target: '_blank' }", "{ altKey: true }", false},
        LinkCase{"AlreadyHandled", "{ href: 'https://example.com/', target: '_blank' }",
                 "{ defaultPrevented: true }", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The img lies under inner, which lies under outer, so only the nearer inner anchor may be opened;
// the second click, on a paragraph with no anchor above it, must add no call, leaving one url in
// all.
TEST(LinkOpeningScript, UsesTheNearestAnchorOnThePath) {
  JsContext js;
  js.run(kFakePage);
  js.run(link_opening_script());
  js.run(R"(var outer = element('a', { href: 'https://outer.example/', target: '_blank' });
            var inner = element('a', { href: 'https://inner.example/', target: '_blank' }, outer);
            click(element('img', {}, inner), {});
            click(element('p', {}), {});)");
  EXPECT_EQ(js.run("calls.map((call) => call.payload.url)"), json({"https://inner.example/"}));
}

// Exactly one listener must be registered, for click and with no options, so it is a bubbling
// listener on the window and sees a click only after handlers nearer the target have had their
// turn.
TEST(LinkOpeningScript, ListensForClicksOnTheWindowAfterThePage) {
  JsContext js;
  js.run(kFakePage);
  js.run(link_opening_script());
  EXPECT_EQ(js.run("listeners.map((entry) => [entry.type, entry.options === undefined])"),
            json::array({json::array({"click", true})}));
}

}  // namespace
}  // namespace vaskel
