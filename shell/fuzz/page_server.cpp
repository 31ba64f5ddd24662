// The page server's mapping from a request address to its one response.
#include <brotli/encode.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/content_type.h"
#include "assets/page_server.h"
#include "fuzz_check.h"

namespace {

using vaskel::AssetEntry;
using vaskel::AssetStore;

std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

struct Asset {
  std::string key;
  std::vector<std::uint8_t> compressed;
};

// A store like the page's: an index document, a script, a folder index, an HTML document
// reachable without its extension, an SVG, and a value that fails to decompress.
std::vector<Asset> page_assets() {
  return {
      {"/index.html", compress("<!doctype html><html><body>index \xFF\xFE</body></html>")},
      {"/assets/index-Dm6z4Nlc.js", compress("export const x = 1;\n")},
      {"/docs/index.html", compress("<html>docs</html>")},
      {"/about.html", compress("  <P>about")},
      {"/logo.svg", compress("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")},
      {"/broken.css", {0x1b, 0xff, 0x00, 0x42}},
  };
}

std::vector<AssetEntry> entries_of(const std::vector<Asset>& assets) {
  std::vector<AssetEntry> entries;
  for (const Asset& asset : assets)
    entries.push_back({asset.key, asset.compressed.data(), asset.compressed.size()});
  return entries;
}

bool is_utf8(const std::vector<std::uint8_t>& bytes) {
  return is_utf8_text({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void check_headers(const vaskel::PageResponse& response) {
  FUZZ_CHECK(response.headers.size() == 2);
  FUZZ_CHECK(response.headers[0].first == "Access-Control-Allow-Origin");
  FUZZ_CHECK(response.headers[0].second == "page://localhost");
  FUZZ_CHECK(response.headers[1].first == "Content-Type");
  FUZZ_CHECK(!response.headers[1].second.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Asset> assets = page_assets();
  static const std::vector<AssetEntry> entries = entries_of(assets);
  static const AssetStore store(entries);
  // Without a readable index document nothing can be served.
  static const std::vector<AssetEntry> broken_entries = {
      {"/index.html", assets.back().compressed.data(), assets.back().compressed.size()}};
  static const AssetStore broken_store(broken_entries);

  const std::string_view uri(reinterpret_cast<const char*>(data), size);

  const auto response = vaskel::serve_page_request(store, uri);
  FUZZ_CHECK(response.status == 200);
  check_headers(response);
  FUZZ_CHECK(!response.body.empty());
  // Every HTML document of this store is served from an ".html" key, read as UTF-8.
  if (response.headers[1].second == "text/html") FUZZ_CHECK(is_utf8(response.body));

  const auto failure = vaskel::serve_page_request(broken_store, uri);
  FUZZ_CHECK(failure.status == 500);
  check_headers(failure);
  FUZZ_CHECK(failure.headers[1].second == "text/plain");
  const std::string body(failure.body.begin(), failure.body.end());
  FUZZ_CHECK(body.starts_with("asset not found: "));
  FUZZ_CHECK(is_utf8(failure.body));

  // The same bytes as the content of an asset with a name taken from them.
  const std::string type = vaskel::content_type_for(
      {data, size}, uri.substr(0, std::min<std::size_t>(uri.size(), 16)));
  FUZZ_CHECK(!type.empty());
  return 0;
}
