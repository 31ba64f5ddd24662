// Which addresses the web view may show: the page origin, and inert documents in frames.
#pragma once

#include <string_view>

namespace vaskel {

inline constexpr std::string_view kPageOrigin = "page://localhost";

// True for the page origin itself (page://localhost, page://localhost/..., ?..., #...).
bool is_page_origin_uri(std::string_view uri);

// True when a navigation to `uri` may go ahead: the page origin, or a document that loads
// nothing from outside (about:blank, about:srcdoc, data:, blob: of the page origin).
bool navigation_allowed(std::string_view uri);

}  // namespace vaskel
