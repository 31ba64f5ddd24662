/*
 * Tests the script that publishes operating-system facts to the page, evaluating it where window
 * is the global object and checking the OsFacts global it leaves behind.
 */
#include <gtest/gtest.h>

#include "bridge/page_scripts.h"
#include "js_context.h"

namespace vaskel {
namespace {

using nlohmann::json;
using testing::JsContext;

// The version holds a double quote and a trailing backslash, so the expected values only come back
// if the generated script carries these characters through intact.
OsFacts sample_facts() {
  return {.eol = "\n",
          .os_type = "linux",
          .platform = "linux",
          .family = "unix",
          .version = "12 \"bookworm\"\\",
          .arch = "x86_64",
          .exe_extension = ""};
}

class OsFactsScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // window has to exist before the script runs, since the tests read OsFacts both bare and
    // through window.
    js.run("var window = globalThis;");
    js.run(os_facts_script(sample_facts()));
  }
  JsContext js;
};

TEST_F(OsFactsScript, DefinesEveryFactAsText) {
  EXPECT_EQ(js.run("OsFacts"), json({{"eol", "\n"},
                                     {"os_type", "linux"},
                                     {"platform", "linux"},
                                     {"family", "unix"},
                                     {"version", "12 \"bookworm\"\\"},
                                     {"arch", "x86_64"},
                                     {"exe_extension", ""}}));
  EXPECT_EQ(js.run("window.OsFacts.platform"), "linux");
}

// A sloppy assignment must be ignored without throwing, because run fails the test on a throw;
// strict assignment, both redefinitions and delete must all fail and leave the original value.
TEST_F(OsFactsScript, TheGlobalCanBeNeitherReplacedNorRedefined) {
  js.run("window.OsFacts = { platform: 'windows' }");
  js.run_throwing("'use strict'; OsFacts = { platform: 'windows' };");
  js.run_throwing("Object.defineProperty(window, 'OsFacts', { value: { platform: 'windows' } })");
  js.run_throwing("Object.defineProperty(window, 'OsFacts', { get: () => ({}) })");
  EXPECT_EQ(js.run("delete window.OsFacts"), false);
  EXPECT_EQ(js.run("OsFacts.platform"), "linux");
}

// Only the global binding is locked; the fields of the object itself stay writable, enumerable and
// configurable.
TEST_F(OsFactsScript, TheFieldsAreOrdinaryProperties) {
  EXPECT_EQ(js.run("const d = Object.getOwnPropertyDescriptor(OsFacts, 'platform');"
                   "[d.writable, d.enumerable, d.configurable]"),
            json({true, true, true}));
}

}  // namespace
}  // namespace vaskel
