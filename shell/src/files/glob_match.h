// Shell-style glob patterns over paths, as the path scopes use them.
#pragma once

#include <string>
#include <string_view>

namespace vaskel {

// Whether `pattern` matches the whole of `path`. `*`, `?` and bracket classes stay within one
// segment, a segment that is exactly "**" matches any number of whole segments, a leading "."
// of a segment is matched only by a literal "." (so "**" never crosses a hidden segment), and
// ASCII letters compare without regard to case, whatever the locale; other letters compare
// exactly.
bool glob_matches(std::string_view pattern, std::string_view path);

// `text` with every character that is special in a glob escaped by a backslash, so that the
// result matches exactly `text` (up to letter case).
std::string escape_glob(std::string_view text);

}  // namespace vaskel
