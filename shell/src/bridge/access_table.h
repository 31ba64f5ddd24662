// The resolved permission set: which commands the page may call, from which windows and
// origins, with which scopes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/scope.h"

namespace vaskel {

enum class Origin { Local, Remote };

struct CommandGrant {
  std::vector<std::string> window_patterns;   // glob patterns of window labels
  std::vector<std::string> webview_patterns;  // glob patterns of web-view labels
  Origin origin = Origin::Local;
  std::optional<std::string> remote_url_pattern;  // only for Origin::Remote
  std::optional<std::uint64_t> scope_id;
};

struct AccessTable {
  std::map<std::string, std::vector<CommandGrant>> allowed;
  std::map<std::string, std::vector<CommandGrant>> denied;
  std::map<std::uint64_t, ScopeSet> command_scopes;
  std::map<std::string, ScopeSet> global_scopes;  // by facility name
};

// Who sent a request.
struct Caller {
  std::string window_label;
  std::string webview_label;
  Origin origin = Origin::Remote;
  std::string url;  // the sending page's address, for remote grants
};

// What a permitted request carries to its command.
struct Permitted {
  ScopeSet global_scope;
  std::optional<ScopeSet> command_scope;
};

// The permission set of this program.
AccessTable app_access_table();

// Decides whether `caller` may run `command` (a full identifier). Refusals carry their text:
// "Command <identifier> not allowed by ACL".
std::variant<Permitted, std::string> check_permission(const AccessTable& table,
                                                      std::string_view command,
                                                      const Caller& caller);

}  // namespace vaskel
