// Whether a file command may write at a path: the request's own scope and the run-time path
// scope, forbidden patterns first.
#pragma once

#include <optional>
#include <string>

#include "files/folder_identity.h"
#include "files/path_scope.h"
#include "files/request_scope.h"

namespace vaskel {

// The form of a path that the scope patterns are matched against.
struct ScopeMatchPath {
  // Nothing when the path cannot be resolved (an unreadable link, a canonical form that
  // cannot be taken): such a path is neither forbidden nor allowed.
  std::optional<std::string> form;
};

// Follows a symbolic link at the final component to its target; takes the canonical form of
// what exists. For a path that does not exist yet, the canonical form of its existing parent
// folder followed by the name, so that a link to a folder elsewhere cannot smuggle a write
// out of a scope; when the parent does not exist either, the lexical form.
ScopeMatchPath resolve_for_scope_match(const std::string& path);

struct PathCheck {
  bool allowed = false;
  // Where the write goes: the resolved path that the patterns were matched against (for a
  // link at the final component, its target), so that a link that appears after the check
  // is never followed.
  std::string destination;
  // The folder on disk that held `destination` at the check, or nothing when there was none
  // (the picked folder has been deleted since): the write must find that same folder.
  std::optional<FolderIdentity> folder;
};

// Allowed: no forbidden pattern matches, an allowed pattern does, and for the run-time path
// scope the path lies in a folder the user picked, that same folder on disk.
PathCheck check_write_path(const std::string& path, const RequestScope& request_scope,
                           const PathScope& path_scope);

}  // namespace vaskel
