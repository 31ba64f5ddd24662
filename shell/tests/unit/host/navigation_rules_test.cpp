/*
 * Checks navigation_allowed against a table of URIs. Only the page scheme on host localhost, with
 * any path, query or fragment, may load, together with about:blank, data: documents and blob URLs
 * whose origin is that page. Near misses are refused: a longer host name, another host, local
 * files, web pages, the ipc scheme and blobs from other origins.
 */
#include "host/navigation_rules.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

TEST(NavigationRules, OnlyThePageOriginAndInertDocumentsMayLoad) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {"page://localhost", true},
      {"page://localhost/", true},
      {"page://localhost/index.html?x#y", true},
      {"page://localhost#top", true},
      {"page://localhostevil/", false},
      {"page://other/", false},
      {"file:///home/ann/photo.jpg", false},
      {"https://example.com/", false},
      {"about:blank", true},
      {"data:text/html,<p>x</p>", true},
      {"blob:page://localhost/1234", true},
      {"blob:https://example.com/1234", false},
      {"ipc://localhost/plugin%3Apath%7Cjoin", false},
  };
  for (const Case& c : cases) EXPECT_EQ(navigation_allowed(c.uri), c.allowed) << c.uri;
}

}  // namespace
}  // namespace vaskel
