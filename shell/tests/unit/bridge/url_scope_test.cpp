/*
 * Tests how URLs are matched against scope sets of allow and deny entries, both for the app's own
 * opener scope and for hand-built sets, alone or combined with a per-command scope.
 */
#include <gtest/gtest.h>

#include "bridge/access_table.h"
#include "bridge/url_scope.h"

namespace vaskel {
namespace {

using nlohmann::json;

// Matching is strict about the scheme's letter case and the leading characters, so HTTPS, a single
// slash after the scheme and a leading space are all refused.
TEST(UrlScope, TheOpenerScopeAllowsWebMailAndPhoneAddressesOnly) {
  const ScopeSet opener = app_access_table().global_scopes.at("opener");
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/", true},
      {"https://example.com/a/b?c=d#e", true},
      {"http://localhost:8080/path/to", true},
      {"mailto:someone@example.com", true},
      {"tel:+49 30 1234", true},
      {"https:/example.com", false},
      {"HTTPS://example.com/", false},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"page://localhost/index.html", false},
      {" https://example.com/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_in_scope(opener, c.url), c.allowed) << c.url;
}

TEST(UrlScope, ADenyEntryWinsAndOtherEntriesAreSkipped) {
  const ScopeSet scope{
      .allow = {{{"url", "https://*"}}, {{"path", "*"}}, {{"url", 42}}, json("https://*")},
      .deny = {{{"url", "https://*.evil.example/*"}}},
  };
  EXPECT_TRUE(url_in_scope(scope, "https://good.example/x"));
  EXPECT_FALSE(url_in_scope(scope, "https://www.evil.example/x"));
  EXPECT_FALSE(url_in_scope(scope, "http://good.example/x"));
  EXPECT_FALSE(url_in_scope(ScopeSet{}, "https://good.example/"));
}

// Without a command scope only the global one counts. With it, the command's allow adds mailto and
// its deny removes ads.example, even though the global scope allows all https, while tel stays
// refused by both.
TEST(UrlScope, AGrantsCommandScopeAddsAddressesAndDenialsOfItsOwn) {
  ScopeSet global;
  global.allow = {{{"url", "https://*"}}};
  ScopeSet command;
  command.allow = {{{"url", "mailto:*"}}};
  command.deny = {{{"url", "https://ads.example/*"}}};
  struct Case {
    const char* url;
    std::optional<ScopeSet> command_scope;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/", std::nullopt, true},
      {"mailto:a@example.com", std::nullopt, false},
      {"https://example.com/", command, true},
      {"mailto:a@example.com", command, true},
      {"https://ads.example/banner", command, false},
      {"tel:123", command, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(url_in_scope(global, c.command_scope, c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace vaskel
