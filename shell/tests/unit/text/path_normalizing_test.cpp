/*
 * Checks normal_path_text, which collapses repeated slashes, "." and "name/.." pairs. A ".." with
 * nothing left to cancel is kept or dropped as asked, except above an absolute root, where it
 * always goes. An empty result becomes ".".
 */
#include "text/path_normalizing.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

struct NormalCase {
  std::string path;
  std::string kept;     // UnmatchedParent::kKept
  std::string dropped;  // UnmatchedParent::kDropped
};

TEST(NormalPathText, TakesBackNamesAndTreatsUnmatchedParentsAsAsked) {
  const NormalCase cases[] = {
      {"", ".", "."},
      {"/", "/", "/"},
      {"a//b/./c/", "a/b/c", "a/b/c"},
      {"/a/../../b", "/b", "/b"},
      {"a/../b", "b", "b"},
      {"../a", "../a", "a"},
      {"a/../..", "..", "."},
      {"../../a/..", "../..", "."},
      {"/..", "/", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normal_path_text(c.path, UnmatchedParent::kKept), c.kept) << c.path;
    EXPECT_EQ(normal_path_text(c.path, UnmatchedParent::kDropped), c.dropped) << c.path;
  }
}

}  // namespace
}  // namespace vaskel
