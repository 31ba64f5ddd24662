// The address scope of the opener: which URLs the page may hand to the desktop.
#pragma once

#include <string>

#include "bridge/scope.h"

namespace vaskel {

// True when `url` matches the "url" pattern of an allow entry of `scope` and of no deny entry.
// Patterns are wildcards in which "*" also crosses "/" ("https://*"). Entries without a text
// "url" are not address entries and are skipped.
bool url_in_scope(const ScopeSet& scope, const std::string& url);

}  // namespace vaskel
