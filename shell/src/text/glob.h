// Shell-style wildcard patterns ("*", "?" and bracket expressions, as fnmatch(3) reads them),
// in the two forms the shell uses: over plain texts (labels, addresses) and over paths (the
// path scopes). A pattern or text holding a NUL byte never matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vaskel {

// Whether `pattern` matches the whole of `text`. "/" has no special meaning, so "https://*"
// matches every address that starts with "https://"; letter case counts.
bool text_matches_glob(std::string_view pattern, std::string_view text);

// Whether any of `patterns` matches `text` (see text_matches_glob).
bool any_text_matches_glob(const std::vector<std::string>& patterns, std::string_view text);

// Whether `pattern` matches the whole of `path`. `*`, `?` and bracket classes stay within one
// segment, a segment that is exactly "**" matches any number of whole segments, a leading "."
// of a segment is matched only by a literal "." (so "**" never crosses a hidden segment), and
// ASCII letters compare without regard to case, whatever the locale; other letters compare
// exactly.
bool path_matches_glob(std::string_view pattern, std::string_view path);

// `text` with every character that is special in a glob escaped by a backslash, so that the
// result matches exactly `text` (up to ASCII letter case).
std::string escape_glob(std::string_view text);

}  // namespace vaskel
