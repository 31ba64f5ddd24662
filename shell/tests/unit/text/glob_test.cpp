/*
 * Checks two glob matchers and an escaper. path_matches_glob works segment by segment: "*", "?"
 * and brackets stay inside one segment, "**" spans any number of segments, and names starting with
 * a dot need a literal dot. In paths only ASCII letters fold case. text_matches_glob lets
 * wildcards cross slashes, and escape_glob turns any text into a pattern that matches only that
 * text. ScopedLocale lets the case-folding cases run under several C locales.
 */
#include "text/glob.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vaskel {
namespace {

struct MatchCase {
  std::string pattern;
  std::string path;
  bool matches;
};

TEST(PathGlob, FollowsThePathScopeMatchOptions) {
  const MatchCase cases[] = {
      {"/out/*", "/out/a.png", true},
      {"/out/*", "/out", false},
      {"/out/*", "/out/sub/a.png", false},
      {"/out/*", "/out/.hidden", false},
      {"/out/.*", "/out/.hidden", true},
      {"/out/*", "/OUT/A.PNG", true},
      {"/out/?.png", "/out/a.png", true},
      {"/out/?.png", "/out/ab.png", false},
      {"/out/[ab].png", "/out/b.png", true},
      {"/out/[!ab].png", "/out/c.png", true},
      {"/out?a", "/out/a", false},
      {"/out[/]a", "/out/a", false},
      {"/out/**", "/out", true},
      {"/out/**", "/out/a", true},
      {"/out/**", "/out/a/b/c.png", true},
      {"/out/**", "/out/a/.git/c", false},
      {"/out/**", "/other/a", false},
      {"/out/**/c.png", "/out/a/b/c.png", true},
      {"/out/**/c.png", "/out/c.png", true},
      {"/out/**/c.png", "/out/a/b/d.png", false},
      {"**", "/anything/at/all", true},
      {"/out", "/out", true},
      {"/out", "/out/", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(path_matches_glob(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
}

// Sets the process's locale while it lives, when the system has that locale.
class ScopedLocale {
 public:
  // previous_ copies the current locale name before it changes, because the string setlocale
  // returns may be overwritten by a later call.
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    // setlocale returns null when the system lacks the locale, and the current locale then stays
    // in place.
    available_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  // Puts back the locale saved at construction, whether or not the new one took effect.
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  bool available() const { return available_; }

 private:
  std::string previous_;
  bool available_ = false;
};

// Only ASCII letters fold; "Ärger" and "ärger" can be two folders on a case-sensitive disk.
// The locale decides nothing (a Turkish one would fold "I" to a dotless "i").
TEST(PathGlob, OnlyAsciiLettersFoldWhateverTheLocale) {
  // Mixed-case ASCII folds in both directions. Non-ASCII letters such as Ä, ß, Σ and É never fold,
  // even against a bracket range.
  const MatchCase cases[] = {
      {"/Out/*", "/out/X.PNG", true},
      {"/FILE/*", "/file/image.png", true},
      {"/file/*", "/FILE/IMAGE.PNG", true},
      {"/Ärger/*", "/Ärger/a.png", true},
      {"/Ärger/*", "/ärger/a.png", false},
      {"/ärger/*", "/ÄRGER/a.png", false},
      {"/out/straße.png", "/OUT/STRASSE.PNG", false},
      {"/Σ/*", "/σ/a.png", false},
      {"/É[a-z]*", "/éx", false},
  };
  int locales_tried = 0;
  // Locales missing on the system are skipped. The C locale always exists, so requiring two means
  // at least one more locale is checked.
  for (const char* name : {"C", "C.UTF-8", "tr_TR.UTF-8", "de_DE.UTF-8"}) {
    const ScopedLocale locale(name);
    if (!locale.available()) continue;
    ++locales_tried;
    for (const auto& c : cases)
      EXPECT_EQ(path_matches_glob(c.pattern, c.path), c.matches)
          << c.pattern << " vs " << c.path << " in " << name;
  }
  EXPECT_GE(locales_tried, 2);
}

TEST(PathGlob, EscapedTextMatchesOnlyItself) {
  const std::string names[] = {"/photos/[2024] trip*?", "/a\\b/c", "/plain/name.png", "/x/**"};
  for (const auto& name : names) {
    // Escaping each name and matching it back shows that escape_glob covers brackets, stars,
    // question marks and backslashes.
    const std::string pattern = escape_glob(name);
    EXPECT_TRUE(path_matches_glob(pattern, name)) << pattern;
  }
  EXPECT_EQ(escape_glob("/a*b?[c]\\d"), "/a\\*b\\?\\[c\\]\\\\d");
  // Escaped wildcards become literal, so they no longer match other names.
  EXPECT_FALSE(path_matches_glob(escape_glob("/photos/trip*"), "/photos/trip2"));
  EXPECT_FALSE(path_matches_glob(escape_glob("/x/**"), "/x/a/b"));
  EXPECT_FALSE(path_matches_glob(escape_glob("/photos/[ab]"), "/photos/a"));
}

// Many "**" segments: each split of the path among them is tried once, not again for every
// way of reaching it (which took minutes for this pattern).
TEST(PathGlob, ManyDoubleStarSegmentsAreDecidedQuickly) {
  // The pattern has 16 "**" segments against a path of 40 "/a" segments. A mismatch at the end
  // forces every split to be tried, which stays fast only if each split is decided once.
  std::string pattern;
  for (int i = 0; i < 16; ++i) pattern += "/**";
  std::string path;
  for (int i = 0; i < 40; ++i) path += "/a";
  EXPECT_FALSE(path_matches_glob(pattern + "/x", path + "/y"));
  EXPECT_TRUE(path_matches_glob(pattern + "/y", path + "/y"));
  // A hidden segment among them defeats "**" however the path is split.
  EXPECT_FALSE(path_matches_glob(pattern + "/y", path + "/.hidden/y"));
}

TEST(PathGlob, NulBytesNeverMatch) {
  // A NUL byte inside the path makes it unmatchable, even where "*" would otherwise cover those
  // bytes.
  EXPECT_FALSE(path_matches_glob("/out/*", std::string("/out/a\0b", 8)));
}

TEST(TextGlob, MatchesWildcardsAcrossSlashesAndNeverPastANul) {
  struct Case {
    std::string pattern;
    std::string text;
    bool matches;
  };
  // Here "*" crosses slashes, while a NUL in either the text or the pattern prevents a match.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"editor-*", "editor-", true},
      {"editor-?", "editor-12", false},
      {"[a-c]x", "bx", true},
      {"https://*", "https://a/b/c", true},
      {"https://*", std::string("https://a\0b", 11), false},
      {std::string("main\0*", 6), "main", false},
  };
  for (const auto& c : cases) EXPECT_EQ(text_matches_glob(c.pattern, c.text), c.matches) << c.pattern;
}

}  // namespace
}  // namespace vaskel
