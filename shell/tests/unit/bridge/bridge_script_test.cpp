#include <gtest/gtest.h>

#include "bridge/page_scripts.h"
#include "js_context.h"

namespace vaskel {
namespace {

using nlohmann::json;
using testing::JsContext;

// A browser as far as the bridge script sees it: a window whose fetch records each request
// and answers with `nextAnswer`, or fails like a broken connection when `networkError` is set.
constexpr const char* kFakeBrowser = R"js(
  var window = globalThis;
  var requests = [];
  var nextAnswer = { status: 200, body: 'null' };
  var networkError = null;
  window.fetch = function (url, init) {
    if (this !== window) throw new TypeError('Illegal invocation');
    requests.push({ url, init });
    if (networkError) return Promise.reject(networkError);
    const answer = nextAnswer;
    return Promise.resolve({
      status: answer.status,
      ok: answer.status >= 200 && answer.status < 300,
      text: () => Promise.resolve(answer.body),
    });
  };
  var settled = null;
  function track(promise) {
    settled = null;
    promise.then((value) => { settled = { value }; }, (error) => { settled = { error }; });
  }
)js";

class BridgeScript : public ::testing::Test {
 protected:
  void SetUp() override {
    js.run(kFakeBrowser);
    // The fake browser must run first so the bridge script finds window and fetch. The arguments
    // are window label, webview label and invoke key, in that order, as the metadata test
    // confirms.
    js.run(internal_bridge_script("main", "main", "secret-key"));
  }
  JsContext js;
};

TEST_F(BridgeScript, SendsJsonCommandsAndResolvesWithTheParsedResult) {
  js.run(R"(nextAnswer = { status: 200, body: '{"folder":"/home/me"}' };
            track(window.__VASKEL_INTERNALS__.invoke('plugin:dialog|open',
                                                      { options: { directory: true } }));)");
  EXPECT_EQ(js.run("settled"), json({{"value", {{"folder", "/home/me"}}}}));
  EXPECT_EQ(js.run("requests.length"), 1);
  // The characters ':' and '|' in the command are percent-encoded in the URL path, and the JSON
  // body holds only the payload, not the command.
  EXPECT_EQ(js.run("requests[0].url"), "ipc://localhost/plugin%3Adialog%7Copen");
  EXPECT_EQ(js.run("requests[0].init.method"), "POST");
  EXPECT_EQ(js.run("requests[0].init.headers"),
            json({{"Content-Type", "application/json"}, {"Vaskel-Invoke-Key", "secret-key"}}));
  EXPECT_EQ(js.run("JSON.parse(requests[0].init.body)"), json({{"options", {{"directory", true}}}}));
}

TEST_F(BridgeScript, SendsAnEmptyObjectWhenThereIsNoPayload) {
  js.run("track(window.__VASKEL_INTERNALS__.invoke('plugin:window|start_dragging'))");
  EXPECT_EQ(js.run("requests[0].init.body"), "{}");
  EXPECT_EQ(js.run("settled"), json({{"value", nullptr}}));
}

// Only the three bytes the subarray views are sent, not its whole buffer. The caller's headers
// pass through, but the bridge sets Content-Type and the invoke key itself whatever letter case
// the caller used, so a forged key never reaches the shell.
TEST_F(BridgeScript, SendsTypedArraysRawWithTheirNamedFieldsAsHeaders) {
  js.run(R"(const bytes = new Uint8Array([9, 1, 2, 3, 9]);
            track(window.__VASKEL_INTERNALS__.invoke('plugin:fs|write_file', bytes.subarray(1, 4),
              { headers: { path: '/tmp/a-vaskel.png', options: '{}',
                           'content-type': 'text/plain', 'VASKEL-INVOKE-KEY': 'forged' } }));)");
  EXPECT_EQ(js.run("requests[0].url"), "ipc://localhost/plugin%3Afs%7Cwrite_file");
  EXPECT_EQ(js.run("requests[0].init.headers"),
            json({{"path", "/tmp/a-vaskel.png"},
                  {"options", "{}"},
                  {"Content-Type", "application/octet-stream"},
                  {"Vaskel-Invoke-Key", "secret-key"}}));
  EXPECT_EQ(js.run("requests[0].init.body instanceof Uint8Array"), true);
  EXPECT_EQ(js.run("Array.from(requests[0].init.body)"), json({1, 2, 3}));
}

TEST_F(BridgeScript, SendsArrayBuffersAsTheyAre) {
  js.run(R"(const buffer = new Uint8Array([4, 5]).buffer;
            track(window.__VASKEL_INTERNALS__.invoke('plugin:fs|write_file', buffer));)");
  // An ArrayBuffer is handed to fetch as the very same object.
  EXPECT_EQ(js.run("requests[0].init.body === buffer"), true);
  EXPECT_EQ(js.run("requests[0].init.headers['Content-Type']"), "application/octet-stream");
}

// A non-2xx answer rejects with its body text as it is, with nothing added.
TEST_F(BridgeScript, RejectsWithTheShellsErrorText) {
  js.run(R"(nextAnswer = { status: 400, body: 'Command plugin:fs|remove not allowed by ACL' };
            track(window.__VASKEL_INTERNALS__.invoke('plugin:fs|remove', { path: '/x' }));)");
  EXPECT_EQ(js.run("settled"), json({{"error", "Command plugin:fs|remove not allowed by ACL"}}));
}

TEST_F(BridgeScript, RejectsWithReadableTextsWhenTheRequestCannotBeMade) {
  struct Case {
    const char* setup;
    const char* call;
    const char* error;
  };
  // Three ways a call fails without a usable answer: fetch rejecting, an answer that is not JSON,
  // and a payload with a cycle. Only the first message is fixed; the others need only be non-empty
  // text.
  const Case cases[] = {
      {"networkError = new TypeError('Load failed')", "invoke('plugin:os|arch')",
       "The request to the shell failed: Load failed"},
      {"nextAnswer = { status: 200, body: '{broken' }", "invoke('plugin:os|arch')", nullptr},
      {"var loop = {}; loop.self = loop", "invoke('plugin:path|join', loop)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    js.run(c.setup);
    js.run(std::string("track(window.__VASKEL_INTERNALS__.") + c.call + ")");
    const json settled = js.run("settled");
    ASSERT_TRUE(settled.contains("error"));
    ASSERT_TRUE(settled["error"].is_string());
    if (c.error) {
      EXPECT_EQ(settled["error"], c.error);
    }
    EXPECT_FALSE(settled["error"].get<std::string>().empty());
    // Globals persist between runs in one JsContext, so the fake is reset before the next case.
    js.run("networkError = null; nextAnswer = { status: 200, body: 'null' }");
  }
  // The payload that cannot become JSON is refused before anything is sent.
  EXPECT_EQ(js.run("requests.length"), 2);
}

// The page replaces fetch and assigns a fake bridge after the script has run; that non-strict
// assignment is silently ignored. The strict assignments and defineProperty throw, and delete
// returns false. The last call must still succeed and be recorded by the fake browser's fetch,
// which shows the bridge kept the reference it captured when it loaded.
TEST_F(BridgeScript, CannotBeReplacedAndKeepsItsOwnFetch) {
  js.run(R"(window.fetch = () => { throw new Error('page fetch used'); };
            window.__VASKEL_INTERNALS__ = { invoke: () => 'fake' };)");
  js.run_throwing("'use strict'; window.__VASKEL_INTERNALS__ = {};");
  js.run_throwing("Object.defineProperty(window, '__VASKEL_INTERNALS__', { value: {} })");
  js.run_throwing("'use strict'; window.__VASKEL_INTERNALS__.invoke = () => 'fake';");
  js.run_throwing("'use strict'; window.__VASKEL_INTERNALS__.metadata.windowLabel = 'other';");
  EXPECT_EQ(js.run("delete window.__VASKEL_INTERNALS__"), false);

  js.run("track(window.__VASKEL_INTERNALS__.invoke('plugin:os|arch'))");
  EXPECT_EQ(js.run("settled"), json({{"value", nullptr}}));
  EXPECT_EQ(js.run("requests.length"), 1);
}

TEST(BridgeScriptValues, LabelsAndKeyStayTextsWhateverTheyHold) {
  // Holds quotes, a backslash, a newline, U+2028 and a closing script tag. Labels and key must
  // reach the page unchanged as string data, and the assignment inside must never run.
  const std::string hostile = "\"; window.escaped = true; \"\\\n\u2028</script>@INVOKE_KEY@";
  JsContext js;
  js.run(kFakeBrowser);
  js.run(internal_bridge_script(hostile, "view '1'", hostile + "key"));
  EXPECT_EQ(js.run("window.__VASKEL_INTERNALS__.metadata"),
            json({{"windowLabel", hostile}, {"webviewLabel", "view '1'"}}));
  EXPECT_EQ(js.run("typeof window.escaped"), "undefined");
  js.run("track(window.__VASKEL_INTERNALS__.invoke('plugin:os|arch'))");
  EXPECT_EQ(js.run("requests[0].init.headers['Vaskel-Invoke-Key']"), hostile + "key");
}

}  // namespace
}  // namespace vaskel
