#include "text/glob.h"

#include <fnmatch.h>
#include <glib.h>

#include <algorithm>

namespace vaskel {
namespace {

constexpr int kTextMatchFlags = 0;
// No FNM_CASEFOLD: it folds by the locale (and so folds letters beyond ASCII, or folds "I" to a
// dotless "i"), while path patterns fold ASCII letters only; see ascii_lower.
constexpr int kSegmentMatchFlags = FNM_PATHNAME | FNM_PERIOD;

// Both pattern and path are lowered before matching, byte by byte and ASCII letters only, so
// the comparison ignores ASCII case whatever the locale. Bytes of multi-byte characters are
// never ASCII letters, so the text stays what it was beyond ASCII.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = g_ascii_tolower(c);
  return lower;
}

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// fnmatch reads C strings: an embedded NUL would cut the text short and let a longer,
// different text match, so callers refuse such texts first.
bool fnmatch_whole(const std::string& pattern, const std::string& text, int flags) {
  return fnmatch(pattern.c_str(), text.c_str(), flags) == 0;
}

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
  return fnmatch_whole(pattern, segment, kSegmentMatchFlags);
}

// Matches pattern segments against path segments. Each (pattern, path) position is decided
// once: with several "**" segments the plain recursion tries every split of the path among
// them, which takes exponential time.
class SegmentMatcher {
 public:
  SegmentMatcher(const std::vector<std::string>& pattern, const std::vector<std::string>& path)
      : pattern_(pattern), path_(path), known_((pattern.size() + 1) * (path.size() + 1), kUnknown) {}

  bool matches(std::size_t p, std::size_t s) {
    signed char& known = known_[p * (path_.size() + 1) + s];
    if (known == kUnknown) known = decide(p, s) ? 1 : 0;
    return known == 1;
  }

 private:
  static constexpr signed char kUnknown = -1;

  bool decide(std::size_t p, std::size_t s) {
    if (p == pattern_.size()) return s == path_.size();
    if (pattern_[p] == "**") {
      for (std::size_t next = s;; ++next) {
        if (matches(p + 1, next)) return true;
        if (next == path_.size() || is_hidden(path_[next])) return false;
      }
    }
    if (s == path_.size() || !segment_matches(pattern_[p], path_[s])) return false;
    return matches(p + 1, s + 1);
  }

  const std::vector<std::string>& pattern_;
  const std::vector<std::string>& path_;
  std::vector<signed char> known_;
};

}  // namespace

bool text_matches_glob(std::string_view pattern, std::string_view text) {
  if (holds_nul(pattern) || holds_nul(text)) return false;
  return fnmatch_whole(std::string(pattern), std::string(text), kTextMatchFlags);
}

bool any_text_matches_glob(const std::vector<std::string>& patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return text_matches_glob(pattern, text); });
}

bool path_matches_glob(std::string_view pattern, std::string_view path) {
  if (holds_nul(pattern) || holds_nul(path)) return false;
  const auto pattern_segments = split_segments(ascii_lower(pattern));
  const auto path_segments = split_segments(ascii_lower(path));
  return SegmentMatcher(pattern_segments, path_segments).matches(0, 0);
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
