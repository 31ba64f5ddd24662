// Lexical path operations behind the page's path commands besides join. None of them
// consults the file system except `resolve_path`, which reads the current folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaskel {

// "." and empty segments vanish, ".." takes back the previous name; a relative path keeps the
// ".." it cannot take back, an absolute one stops at the root. No trailing separator; an
// empty answer is ".".
std::string normalize_path_text(std::string_view path);

// The absolute, normalised path that `paths` name when taken one after the other from the
// current folder: each absolute element starts afresh.
std::string resolve_path(const std::vector<std::string>& paths);

// The last name of `path` (trailing separators ignored), less `suffix` when it ends with it
// and is not only that; "" for the root or an empty path.
std::string path_basename(std::string_view path, std::optional<std::string_view> suffix = {});

// `path` without its last name: "." when it has no folder part, "/" for the root.
std::string path_dirname(std::string_view path);

// The extension of the last name including its dot ("a.png" -> ".png"); "" when the name has
// no dot after its first character.
std::string path_extname(std::string_view path);

bool path_is_absolute(std::string_view path);

}  // namespace vaskel
