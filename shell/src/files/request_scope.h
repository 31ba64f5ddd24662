// The path patterns that the permission set sends along with a file command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/scope.h"

namespace vaskel {

struct RequestScope {
  std::vector<std::string> allowed;
  std::vector<std::string> forbidden;

  // The `path` values of the allow and deny entries of the facility's global scope and of the
  // command scope; entries without a text `path` add nothing.
  static RequestScope from(const ScopeSet& global_scope,
                           const std::optional<ScopeSet>& command_scope);

  bool is_allowed(const std::string& path) const;
  bool is_forbidden(const std::string& path) const;
};

}  // namespace vaskel
