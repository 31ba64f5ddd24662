#include "bridge/glob.h"

#include <fnmatch.h>

#include <algorithm>

namespace vaskel {

bool glob_match(const std::string& pattern, const std::string& text) {
  // fnmatch works on C strings: an embedded NUL would cut the text short and let a longer,
  // different text match, so such texts never match.
  if (pattern.find('\0') != std::string::npos || text.find('\0') != std::string::npos)
    return false;
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

bool any_glob_matches(const std::vector<std::string>& patterns, const std::string& text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_match(pattern, text); });
}

}  // namespace vaskel
