/*
 * Tests the path helpers for normalising, for resolving against the current folder, for splitting
 * into name, folder and extension, and for telling absolute paths.
 */
#include "files/path_parts.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace vaskel {
namespace {

// A relative path keeps any .. that climbs past its start, as a/../../b gives ../b, while an
// absolute path cannot climb above the root.
TEST(PathParts, NormalizeKeepsWhatARelativePathCannotTakeBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a/./b//c/", "/a/b/c"},
      {"/a/../../b", "/b"},
      {"a/../../b", "../b"},
      {"../../a", "../../a"},
      {"a/..", "."},
      {"", "."},
      {"/", "/"},
      {"//", "/"},
      {"./a/", "a"},
  };
  for (const auto& [path, normal] : cases) EXPECT_EQ(normalize_path_text(path), normal) << path;
}

TEST(PathParts, ResolveStartsFromTheCurrentFolderAndAfreshAtEachAbsolutePath) {
  g_autofree char* here = g_get_current_dir();
  const std::string cwd = here;
  EXPECT_EQ(resolve_path({}), cwd);
  // The root case avoids a double slash: with the current folder at /, the expected result is
  // /a/c.
  EXPECT_EQ(resolve_path({"a", "b/../c"}), (cwd == "/" ? "" : cwd) + "/a/c");
  EXPECT_EQ(resolve_path({"/x", "y", "/z", "w"}), "/z/w");
  EXPECT_EQ(resolve_path({"/x", "../../.."}), "/");
}

// Trailing slashes are ignored and a doubled slash counts as one. The extension starts at the last
// dot unless that dot begins the name, and a bare trailing dot is its own extension.
TEST(PathParts, NamesFoldersAndExtensions) {
  struct Case {
    std::string path, basename, dirname, extname;
  };
  const Case cases[] = {
      {"/home/ann/a-vaskel.png", "a-vaskel.png", "/home/ann", ".png"},
      {"/home/ann/Out/", "Out", "/home/ann", ""},
      {"archive.tar.gz", "archive.tar.gz", ".", ".gz"},
      {".bashrc", ".bashrc", ".", ""},
      {"name.", "name.", ".", "."},
      {"/a", "a", "/", ""},
      {"/", "", "/", ""},
      {"", "", ".", ""},
      {"a//b", "b", "a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_basename(c.path), c.basename) << c.path;
    EXPECT_EQ(path_dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(path_extname(c.path), c.extname) << c.path;
  }
  // The suffix is removed only when it matches and something is left, so .png stays whole.
  EXPECT_EQ(path_basename("/a/photo.png", ".png"), "photo");
  EXPECT_EQ(path_basename("/a/.png", ".png"), ".png");
  EXPECT_EQ(path_basename("/a/photo.png", ".jpg"), "photo.png");
}

TEST(PathParts, AbsoluteMeansFromTheRoot) {
  EXPECT_TRUE(path_is_absolute("/"));
  EXPECT_TRUE(path_is_absolute("/a"));
  EXPECT_FALSE(path_is_absolute("a/b"));
  EXPECT_FALSE(path_is_absolute(""));
  // Only a leading slash counts; a drive letter does not.
  EXPECT_FALSE(path_is_absolute("C:\\a"));
}

}  // namespace
}  // namespace vaskel
