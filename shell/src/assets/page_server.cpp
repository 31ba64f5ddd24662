#include "assets/page_server.h"

#include <array>
#include <optional>

#include "assets/content_type.h"
#include "text/percent_decoding.h"
#include "assets/utf8_repair.h"

namespace vaskel {
namespace {

constexpr std::string_view kIndexName = "index.html";

// The asset name a URI asks for: query and fragment cut off, the origin and one trailing slash
// dropped, percent-escapes decoded into UTF-8, and one leading slash dropped. Nothing else is
// normalised: "." and ".." segments, doubled slashes and case stay as they are.
std::string requested_name(std::string_view uri) {
  const std::string_view without_query = uri.substr(0, uri.find_first_of("?#"));
  std::string_view path = without_query.starts_with(kPageOrigin) ? without_query.substr(kPageOrigin.size())
                                                                   : std::string_view{};
  if (path.ends_with('/')) {
    path.remove_suffix(1);
  }
  std::string decoded = to_valid_utf8(percent_decode(path));
  if (decoded.empty()) {
    return std::string{kIndexName};
  }
  if (decoded.starts_with('/')) {
    decoded.erase(0, 1);
  }
  return decoded;
}

std::string key_of(std::string_view text) {
  return text.starts_with('/') ? std::string{text} : "/" + std::string{text};
}

struct FoundAsset {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

// The name itself, the name as an HTML document, the name as a folder with an index, and
// finally the index document of the page.
std::optional<FoundAsset> find_asset(const AssetStore& store, const std::string& name) {
  const std::array<std::string, 4> candidates = {key_of(name), key_of(name + ".html"),
                                                 key_of(name + "/index.html"), key_of(kIndexName)};
  for (const std::string& key : candidates) {
    if (auto bytes = store.get(key)) {
      return FoundAsset{key, std::move(*bytes)};
    }
  }
  return std::nullopt;
}

std::vector<std::uint8_t> as_bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> as_valid_utf8(const std::vector<std::uint8_t>& bytes) {
  return as_bytes(to_valid_utf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

PageResponse respond(int status, std::string content_type, std::vector<std::uint8_t> body) {
  return PageResponse{status,
                      {{"Access-Control-Allow-Origin", std::string{kPageOrigin}},
                       {"Content-Type", std::move(content_type)}},
                      std::move(body)};
}

}  // namespace

PageResponse serve_page_request(const AssetStore& store, std::string_view uri) {
  const std::string name = requested_name(uri);
  std::optional<FoundAsset> found = find_asset(store, name);
  if (!found) {
    return respond(500, "text/plain", as_bytes("asset not found: " + name));
  }
  std::vector<std::uint8_t> body = found->key.ends_with(".html") ? as_valid_utf8(found->bytes) : std::move(found->bytes);
  std::string content_type = content_type_for(body, name);
  return respond(200, std::move(content_type), std::move(body));
}

}  // namespace vaskel
