// The lexical and the canonical form of a path.
#pragma once

#include <optional>
#include <string>

namespace vaskel {

// Absolute form without "." and ".." segments or repeated separators, made without touching
// the file system (a relative path is taken from the current folder).
std::string normalize_path(const std::string& path);

// The absolute path with every symbolic link resolved, or nothing when the path cannot be
// resolved (it does not exist, a link dangles, no permission).
std::optional<std::string> canonical_path(const std::string& path);

}  // namespace vaskel
