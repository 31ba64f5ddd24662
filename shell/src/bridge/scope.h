// Scope entries that travel with a permitted request to its command.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

namespace vaskel {

// Allow and deny entries; each entry is a small JSON object such as {"path": "<glob>"} for
// the file commands or {"url": "<pattern>"} for the opener.
struct ScopeSet {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;

  bool operator==(const ScopeSet&) const = default;
};

}  // namespace vaskel
