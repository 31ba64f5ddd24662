// The lexical normal form of a path text, made without consulting the file system.
#pragma once

#include <string>
#include <string_view>

namespace vaskel {

// What becomes of a ".." that has no name before it to take back in a relative path (an
// absolute path always stops at the root).
enum class UnmatchedParent { kKept, kDropped };

// "." and empty segments vanish and ".." takes back the previous name; `unmatched` decides the
// rest. Names are joined by single "/", with no trailing separator; an empty answer is ".".
std::string normal_path_text(std::string_view path, UnmatchedParent unmatched);

}  // namespace vaskel
