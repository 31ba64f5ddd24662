/*
 * Splits pattern and path at "/" and matches them segment by segment. Each plain segment goes to
 * fnmatch; a "**" segment tries every count of whole path segments it could swallow.
 */
#include "files/glob_match.h"

#include <fnmatch.h>

#include <vector>

namespace vaskel {
namespace {

constexpr int kSegmentMatchFlags = FNM_PATHNAME | FNM_PERIOD | FNM_CASEFOLD;

// Each slash makes a segment, so "/a//b" gives "", "a", "", "b". A leading slash gives an empty
// first segment on both sides.
std::vector<std::string> split_segments(std::string_view text) {
  std::vector<std::string> segments;
  while (true) {
    const auto slash = text.find('/');
    segments.emplace_back(text.substr(0, slash));
    if (slash == std::string_view::npos) return segments;
    text.remove_prefix(slash + 1);
  }
}

bool is_hidden(const std::string& segment) { return !segment.empty() && segment.front() == '.'; }

bool segment_matches(const std::string& pattern, const std::string& segment) {
  return fnmatch(pattern.c_str(), segment.c_str(), kSegmentMatchFlags) == 0;
}

bool segments_match(const std::vector<std::string>& pattern, std::size_t p,
                    const std::vector<std::string>& path, std::size_t s) {
  if (p == pattern.size()) return s == path.size();
  if (pattern[p] == "**") {
    for (std::size_t next = s;; ++next) {
      if (segments_match(pattern, p + 1, path, next)) return true;
      if (next == path.size() || is_hidden(path[next])) return false;
    }
  }
  if (s == path.size() || !segment_matches(pattern[p], path[s])) return false;
  return segments_match(pattern, p + 1, path, s + 1);
}

}  // namespace

bool glob_matches(std::string_view pattern, std::string_view path) {
  // A NUL would end the C strings fnmatch sees early, so such input never matches.
  if (pattern.find('\0') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return false;
  return segments_match(split_segments(pattern), 0, split_segments(path), 0);
}

std::string escape_glob(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace vaskel
