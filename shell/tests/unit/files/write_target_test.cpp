/*
 * Checks write_target_path, which turns the percent-encoded path field into a local path. A plain
 * field is decoded once, and malformed escapes stay as literal text. File URLs with an empty host
 * or "localhost", in any case, are decoded once more and lose their query and fragment. Refusals
 * carry the page texts for a missing field, invalid UTF-8 or NUL, non-local URLs, and a ".."
 * segment.
 */
#include "files/write_target.h"

#include <gtest/gtest.h>

#include "files/file_command_error.h"

namespace vaskel {
namespace {

struct TargetCase {
  std::string field;
  std::string path;
};

TEST(WriteTarget, DecodesPathsAndLocalFileUrls) {
  // Relative and backslash paths pass through with only decoding, and "%zz" and a trailing "%2"
  // stay literal. In the "%252E%252E" case, the first decode gives a "%2E%2E" segment, which the
  // expected path shows removed together with "x".
  const TargetCase cases[] = {
      {"%2Fhome%2Fann%2FOut%2Fa-vaskel.png", "/home/ann/Out/a-vaskel.png"},
      {"/home/ann/Out/a b.png", "/home/ann/Out/a b.png"},
      {"%2Fhome%2F%C3%84hnlich.png", "/home/Ähnlich.png"},
      {"%2Fodd%zz%2", "/odd%zz%2"},
      {"relative.png", "relative.png"},
      {"C:%5Cphotos%5Ca.png", "C:\\photos\\a.png"},
      {"file%3A%2F%2F%2Fhome%2Fann%2Fa.png", "/home/ann/a.png"},
      {"file://localhost/home/ann/a.png", "/home/ann/a.png"},
      {"FILE://LocalHost/home/ann/a.png", "/home/ann/a.png"},
      {"file:///home/ann/a%2520b.png", "/home/ann/a b.png"},
      {"file:///home/ann/a.png%3Fquery%23fragment", "/home/ann/a.png"},
      {"file:///home/ann/x/%252E%252E/a.png", "/home/ann/a.png"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(write_target_path(c.field), c.path) << c.field;
}

struct RefusalCase {
  std::optional<std::string> field;
  std::string error;
};

TEST(WriteTarget, RefusesWithThePageTexts) {
  const std::string not_utf8 = "path is not a valid UTF-8";
  const std::string not_a_path = "URL is not a valid path";
  const std::string traversal =
      "cannot traverse directory, rewrite the path without the use of `../`";
  // NUL counts as invalid UTF-8. A user, a port, "file:" without slashes, and URL escapes that are
  // malformed or decode to NUL are not paths. In the last case ".." is only exposed by decoding
  // "%2F", and it is refused as traversal.
  const RefusalCase cases[] = {
      {std::nullopt, "missing file path"},
      {"%2Fhome%2F%FF%FE.png", not_utf8},
      {"/home/\xC3(.png", not_utf8},
      {"%2Fhome%2Fa%00b.png", not_utf8},
      {"file://other-host/home/a.png", not_a_path},
      {"https://example.com/a.png", not_a_path},
      {"ab:cd", not_a_path},
      {"file://user@localhost/a.png", not_a_path},
      {"file://localhost:8080/a.png", not_a_path},
      {"file:relative.png", not_a_path},
      {"file:///a%25zz", not_a_path},
      {"file:///a%2500b", not_a_path},
      {"/home/ann/../etc/a.png", traversal},
      {"%2Fhome%2F..%2Fetc", traversal},
      {"../a.png", traversal},
      {"..", traversal},
      {"/home/ann/..", traversal},
      {"file:///home/ann/a%252F..%252Fb", traversal},
  };
  for (const auto& c : cases) {
    try {
      write_target_path(c.field);
      ADD_FAILURE() << c.field.value_or("(no field)") << " was accepted";
    } catch (const FileCommandError& error) {
      EXPECT_EQ(error.what(), c.error) << c.field.value_or("(no field)");
    }
  }
}

// Only a whole ".." segment is traversal, so "..hidden" and "a..b" are ordinary names.
TEST(WriteTarget, DotsInsideNamesAreNoTraversal) {
  EXPECT_EQ(write_target_path("/home/ann/..hidden/a..b.png"), "/home/ann/..hidden/a..b.png");
}

}  // namespace
}  // namespace vaskel
