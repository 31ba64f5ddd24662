/*
 * Decides whether an address lies in the opener's scopes. Each allow or deny entry is a JSON
 * object whose text "url" is matched as a wildcard, and a matching deny entry always outweighs any
 * allow.
 */
#include "bridge/url_scope.h"

#include <algorithm>

#include "text/glob.h"

namespace vaskel {
namespace {

// Non-objects and entries whose "url" is missing or not text never match, so they neither allow
// nor deny.
bool entry_matches(const nlohmann::json& entry, const std::string& url) {
  if (!entry.is_object()) return false;
  auto pattern = entry.find("url");
  return pattern != entry.end() && pattern->is_string() &&
         text_matches_glob(pattern->get<std::string>(), url);
}

bool any_entry_matches(const std::vector<nlohmann::json>& entries, const std::string& url) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const nlohmann::json& entry) { return entry_matches(entry, url); });
}

}  // namespace

bool url_in_scope(const ScopeSet& scope, const std::string& url) {
  // An empty allow list lets no address through.
  return any_entry_matches(scope.allow, url) && !any_entry_matches(scope.deny, url);
}

bool url_in_scope(const ScopeSet& global_scope, const std::optional<ScopeSet>& command_scope,
                  const std::string& url) {
  if (!command_scope) return url_in_scope(global_scope, url);
  // With a command scope the allow lists are joined and so are the deny lists, so a deny in either
  // scope vetoes an allow from the other.
  const bool allowed =
      any_entry_matches(global_scope.allow, url) || any_entry_matches(command_scope->allow, url);
  const bool denied =
      any_entry_matches(global_scope.deny, url) || any_entry_matches(command_scope->deny, url);
  return allowed && !denied;
}

}  // namespace vaskel
