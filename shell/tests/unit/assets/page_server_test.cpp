/*
 * Checks serve_page_request against a store of Brotli-compressed page assets built by TestStore.
 * The parameterised suite gives URIs and expects status 200, exactly the two headers from
 * expected_headers, and a given body. Each case shows one step in turning a URI into a name:
 * cutting the query and fragment, percent-decoding, UTF-8 repair, then lookup as given, as an HTML
 * document, as a folder index, and last the fallback to the index document. The failure tests
 * expect status 500 with a plain-text message when the index document is absent or unreadable.
 */
#include "assets/page_server.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_store.h"

namespace vaskel {
namespace {

using testing::as_text;
using testing::TestStore;

const std::string kIndex = "<!DOCTYPE html>\n<html><head><script src=\"/assets/index-Dm6z4Nlc.js\"></script></head></html>\n";
const std::string kScript = "(function(){document.title='x'})();\n//# sourceMappingURL=index-Dm6z4Nlc.js.map\n";
const std::string kSourceMap = "{\"version\":3,\"file\":\"index-Dm6z4Nlc.js\",\"mappings\":\"AAAA\"}";
const std::string kStyles = ":root{--color-accent:#7f5af0}\n";
const std::string kAbout = "<p>about</p>";
const std::string kDocs = "<h1>docs</h1>";
const std::string kPercentFile = "one hundred percent";
const std::string kAccentFile = "cafe";
// Binary content that the PNG case expects back byte for byte, unlike kBrokenHtml, whose expected
// body is repaired.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\xFF\xFE", 10);
// kRepairedHtml is this text with each maximal ill-formed UTF-8 part replaced by one U+FFFD, the
// rule to_valid_utf8 follows.
const std::string kBrokenHtml = "<P>caf\xE9 \xE2\x82</P>";
const std::string kRepairedHtml = "<P>caf\xEF\xBF\xBD \xEF\xBF\xBD</P>";

// Every answer, success or failure, carries exactly these two headers in this order, and comparing
// the vectors checks the order too.
std::vector<std::pair<std::string, std::string>> expected_headers(const std::string& type) {
  return {{"Access-Control-Allow-Origin", "page://localhost"}, {"Content-Type", type}};
}

// Keys start with a slash and are matched byte for byte against the decoded name. Every value but
// corrupt.js is compressed by TestStore::add. corrupt.js is stored raw, cannot be decompressed,
// and so its request falls back to the index.
TestStore page_assets() {
  TestStore values;
  values.add("/index.html", kIndex)
      .add("/assets/index-Dm6z4Nlc.js.map", kSourceMap)
      .add("/assets/index-Dm6z4Nlc.js", kScript)
      .add("/assets/index-DFhL2KbU.css", kStyles)
      .add("/about.html", kAbout)
      .add("/docs/index.html", kDocs)
      .add("/100%.txt", kPercentFile)
      .add("/caf\xC3\xA9.txt", kAccentFile)
      .add("/logo.png", kPng)
      .add("/broken.html", kBrokenHtml)
      .add_raw("/corrupt.js", {0xDE, 0xAD, 0xBE, 0xEF});
  return values;
}

struct ServeCase {
  std::string uri;
  std::string content_type;
  std::string body;
};

class ServePage : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServePage, AnswersWithTheAssetTypeAndOnlyTheTwoHeaders) {
  const ServeCase& expected = GetParam();
  // Kept as a named local because the AssetStore passed below refers into its keys and values.
  const TestStore values = page_assets();

  const PageResponse response = serve_page_request(values.store(), expected.uri);

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.headers, expected_headers(expected.content_type));
  EXPECT_EQ(as_text(response.body), expected.body);
}

// The source map is answered as text/html, like every fallback. "#part?v=3" shows the fragment is
// cut first, so a "?" after "#" is no query. A lone "%" not followed by hex digits stays literal.
// "%E9" decodes to a byte that repair turns into U+FFFD, so no key matches and the index is
// served. A differently cased or dotted path is not normalised and falls back.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServePage,
    ::testing::Values(
        // the index document, however it is named
        ServeCase{"page://localhost", "text/html", kIndex}, ServeCase{"page://localhost/", "text/html", kIndex},
        ServeCase{"page://localhost/index.html", "text/html", kIndex},
        ServeCase{"page://localhost/index", "text/html", kIndex},
        ServeCase{"page://localhost?mode=edit", "text/html", kIndex},
        // assets, with query and fragment cut off
        ServeCase{"page://localhost/assets/index-Dm6z4Nlc.js?v=3#top", "text/javascript", kScript},
        ServeCase{"page://localhost/assets/index-Dm6z4Nlc.js#part?v=3", "text/javascript", kScript},
        ServeCase{"page://localhost/assets/index-DFhL2KbU.css", "text/css", kStyles},
        ServeCase{"page://localhost/assets/index-Dm6z4Nlc.js.map", "text/html", kSourceMap},
        ServeCase{"page://localhost/logo.png", "image/png", kPng},
        // unknown paths fall back to the index document
        ServeCase{"page://localhost/gallery/3", "text/html", kIndex},
        ServeCase{"page://localhost/assets/missing.png", "text/html", kIndex},
        ServeCase{"page://localhost/assets/missing.css", "text/html", kIndex},
        ServeCase{"page://localhost/assets/", "text/html", kIndex},
        ServeCase{"page://localhost/corrupt.js", "text/html", kIndex},
        // percent-decoding comes before the lookup; undecodable bytes become U+FFFD
        ServeCase{"page://localhost/assets/index%2DDm6z4Nlc.js", "text/javascript", kScript},
        ServeCase{"page://localhost/assets%2Findex-Dm6z4Nlc.js", "text/javascript", kScript},
        ServeCase{"page://localhost/caf%C3%A9.txt", "text/plain", kAccentFile},
        ServeCase{"page://localhost/100%25.txt", "text/plain", kPercentFile},
        ServeCase{"page://localhost/100%.txt", "text/plain", kPercentFile},
        ServeCase{"page://localhost/caf%E9.txt", "text/html", kIndex},
        // the name as an HTML document, then as a folder with an index
        ServeCase{"page://localhost/about", "text/html", kAbout},
        ServeCase{"page://localhost/docs", "text/html", kDocs},
        ServeCase{"page://localhost/docs/", "text/html", kDocs},
        // nothing but one leading and one trailing slash is normalised
        ServeCase{"page://localhost/ASSETS/index-Dm6z4Nlc.js", "text/html", kIndex},
        ServeCase{"page://localhost/assets/./index-Dm6z4Nlc.js", "text/html", kIndex},
        ServeCase{"page://localhost/x/../assets/index-Dm6z4Nlc.js", "text/html", kIndex},
        ServeCase{"page://localhost/assets//index-Dm6z4Nlc.js", "text/html", kIndex},
        ServeCase{"page://localhost//assets/index-Dm6z4Nlc.js", "text/javascript", kScript},
        ServeCase{"page://localhost/assets/index-Dm6z4Nlc.js//", "text/html", kIndex},
        // another origin has no path
        ServeCase{"https://example.com/assets/index-Dm6z4Nlc.js", "text/html", kIndex},
        ServeCase{"page://otherhost/assets/index-Dm6z4Nlc.js", "text/html", kIndex},
        ServeCase{"", "text/html", kIndex},
        // HTML documents are served as UTF-8 text
        ServeCase{"page://localhost/broken.html", "text/html", kRepairedHtml},
        ServeCase{"page://localhost/broken", "text/html", kRepairedHtml}));

// The stored index.html is raw bytes and no Brotli stream, so every request that reaches the
// fallback fails. The message names the decoded and repaired request name, with the query,
// fragment and outer slashes gone, or index.html for the root; it never names the fallback that
// failed.
TEST(ServePageFailure, IsStatus500OnlyWhenTheIndexDocumentCannotBeHad) {
  struct Case {
    std::string uri;
    std::string body;
  };
  TestStore values;
  values.add_raw("/index.html", {'n', 'o', 't', ' ', 'b', 'r', 'o', 't', 'l', 'i'})
      .add("/assets/index-Dm6z4Nlc.js", kScript);
  const AssetStore store = values.store();

  for (const Case& c : {Case{"page://localhost", "asset not found: index.html"},
                        Case{"page://localhost/gallery/3?x#y", "asset not found: gallery/3"},
                        Case{"page://localhost/assets/", "asset not found: assets"},
                        Case{"page://localhost/%E9t%C3%A9", "asset not found: \xEF\xBF\xBDt\xC3\xA9"}}) {
    const PageResponse response = serve_page_request(store, c.uri);
    EXPECT_EQ(response.status, 500) << c.uri;
    EXPECT_EQ(response.headers, expected_headers("text/plain")) << c.uri;
    EXPECT_EQ(as_text(response.body), c.body) << c.uri;
  }
  // A request whose own asset decompresses still succeeds, so the 500 comes from the unreadable
  // index and not from the store as a whole.
  const PageResponse script = serve_page_request(store, "page://localhost/assets/index-Dm6z4Nlc.js");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(as_text(script.body), kScript);
}

// A default AssetStore has no entries, so both the root lookup and its fallback miss.
TEST(ServePageFailure, AnEmptyStoreAnswers500) {
  const PageResponse response = serve_page_request(AssetStore{}, "page://localhost/");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.headers, expected_headers("text/plain"));
  EXPECT_EQ(as_text(response.body), "asset not found: index.html");
}

}  // namespace
}  // namespace vaskel
