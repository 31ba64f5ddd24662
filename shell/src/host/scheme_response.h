// Answers a custom-scheme request with a status, headers and a body.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <webkit2/webkit2.h>

namespace vaskel {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const HeaderList& headers,
                           std::vector<std::uint8_t> body);

}  // namespace vaskel
