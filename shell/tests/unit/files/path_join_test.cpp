/*
 * Tests path_join, which joins the page's path parts and normalises the result.
 */
#include "files/path_join.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

struct JoinCase {
  std::vector<std::string> paths;
  std::string joined;
};

// An empty first part still adds a separator, giving /x. A leading .. in a relative result is
// dropped rather than kept, so ["..", "a"] gives a. Backslash is an ordinary character, and an
// empty list yields a single dot.
TEST(PathJoin, JoinsAndNormalisesAsThePageExpects) {
  const JoinCase cases[] = {
      {{"/home/ann/Out", "a-vaskel.png"}, "/home/ann/Out/a-vaskel.png"},
      {{"/home/ann/Out/", "a-vaskel.png"}, "/home/ann/Out/a-vaskel.png"},
      {{"/a", "/b"}, "/a/b"},
      {{"/a", "../b"}, "/b"},
      {{"", "x"}, "/x"},
      {{}, "."},
      {{"a", ".."}, "."},
      {{"/"}, "/"},
      {{"/", ".."}, "/"},
      {{"..", "a"}, "a"},
      {{"a/./b//c/", "."}, "a/b/c"},
      {{"./a", "b"}, "a/b"},
      {{"/a/b", "../../.."}, "/"},
      {{"a\\", "b"}, "a\\b"},
      {{"/a", "b/"}, "/a/b"},
      {{"/home/ann/Out", "Ähnlich 1-vaskel.png"}, "/home/ann/Out/Ähnlich 1-vaskel.png"},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Each part is bracketed so that empty parts stay visible in a failure message.
    for (const auto& p : c.paths) shown += "[" + p + "]";
    EXPECT_EQ(path_join(c.paths), c.joined) << shown;
  }
}

}  // namespace
}  // namespace vaskel
