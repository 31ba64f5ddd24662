/*
 * Decides by plain prefix checks on the text which URIs the web view may navigate to.
 */
#include "host/navigation_rules.h"

namespace vaskel {

bool is_page_origin_uri(std::string_view uri) {
  if (!uri.starts_with(kPageOrigin)) return false;
  std::string_view rest = uri.substr(kPageOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool navigation_allowed(std::string_view uri) {
  if (is_page_origin_uri(uri)) return true;
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  if (uri.starts_with("data:")) return true;
  return uri.starts_with("blob:") && is_page_origin_uri(uri.substr(5));
}

}  // namespace vaskel
