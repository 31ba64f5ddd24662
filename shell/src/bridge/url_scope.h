// The address scope of the opener: which URLs the page may hand to the desktop.
#pragma once

#include <optional>
#include <string>

#include "bridge/scope.h"

namespace vaskel {

// True when `url` matches the "url" pattern of an allow entry of `scope` and of no deny entry.
// Patterns are wildcards in which "*" also crosses "/" ("https://*"). Entries without a text
// "url" are not address entries and are skipped.
bool url_in_scope(const ScopeSet& scope, const std::string& url);

// The scopes of one request together: `url` must be allowed by the facility's global scope
// or by the grant's command scope, and denied by neither.
bool url_in_scope(const ScopeSet& global_scope, const std::optional<ScopeSet>& command_scope,
                  const std::string& url);

}  // namespace vaskel
