// Shell-style wildcard matching (fnmatch(3)) for labels, addresses and other plain texts.
#pragma once

#include <string>
#include <vector>

namespace vaskel {

// True when `text` matches the wildcard `pattern` ("*", "?" and bracket expressions). "/" has
// no special meaning, so "https://*" matches every address that starts with "https://".
bool glob_match(const std::string& pattern, const std::string& text);

// True when any of `patterns` matches `text`.
bool any_glob_matches(const std::vector<std::string>& patterns, const std::string& text);

}  // namespace vaskel
