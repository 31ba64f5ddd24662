/*
 * Collects the path patterns of a request's scope entries into allow and deny lists and tests a
 * path against them by glob. Global and command entries are merged into the same lists, so a
 * pattern from either scope counts alike.
 */
#include "files/request_scope.h"

#include <algorithm>

#include "text/glob.h"

namespace vaskel {
namespace {

void add_path_patterns(const std::vector<nlohmann::json>& entries,
                       std::vector<std::string>& patterns) {
  for (const auto& entry : entries) {
    // An entry that is not an object, or whose path is missing or not text, is skipped rather than
    // treated as an error.
    if (entry.is_object() && entry.contains("path") && entry.at("path").is_string())
      patterns.push_back(entry.at("path").get<std::string>());
  }
}

bool any_matches(const std::vector<std::string>& patterns, const std::string& path) {
  // An empty list matches nothing, so a request without allow entries allows no path.
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return path_matches_glob(pattern, path); });
}

}  // namespace

RequestScope RequestScope::from(const ScopeSet& global_scope,
                                const std::optional<ScopeSet>& command_scope) {
  RequestScope scope;
  add_path_patterns(global_scope.allow, scope.allowed);
  add_path_patterns(global_scope.deny, scope.forbidden);
  // Without a command scope only the global entries apply.
  if (command_scope) {
    add_path_patterns(command_scope->allow, scope.allowed);
    add_path_patterns(command_scope->deny, scope.forbidden);
  }
  return scope;
}

bool RequestScope::is_allowed(const std::string& path) const { return any_matches(allowed, path); }

bool RequestScope::is_forbidden(const std::string& path) const {
  return any_matches(forbidden, path);
}

}  // namespace vaskel
