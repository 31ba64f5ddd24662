// Answers the web view's requests for page://localhost/... from the embedded page assets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_store.h"

namespace vaskel {

inline constexpr std::string_view kPageScheme = "page";
inline constexpr std::string_view kPageOrigin = "page://localhost";

struct PageResponse {
  int status;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};

// The one response to a request for `uri`. Only the URI matters: method, headers and body of
// the request do not change the answer. Any path that names no asset gets the index document;
// status 500 comes only when even "/index.html" cannot be had.
PageResponse serve_page_request(const AssetStore& store, std::string_view uri);

}  // namespace vaskel
