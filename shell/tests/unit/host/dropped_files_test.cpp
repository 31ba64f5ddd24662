/*
 * Checks that dropped_file_paths turns dropped URIs into local file paths, and that
 * chooser_selection trims a selection by whether the chooser takes several files. The fixture
 * makes a fresh temporary folder for each test, holding three one-byte files and a subfolder. It
 * builds file URIs for names in that folder through GLib and removes the whole tree afterwards, so
 * every test sees the same files.
 */
#include "host/dropped_files.h"

#include <filesystem>
#include <fstream>

#include <glib.h>
#include <gtest/gtest.h>

namespace vaskel {
namespace {

namespace fs = std::filesystem;

class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_dir_make_tmp replaces the XXXXXX with a unique suffix. A null result means no folder was
    // made, and the ASSERT stops the fixture before root_ could be left empty.
    g_autofree char* made = g_dir_make_tmp("dropped-files-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    root_ = made;
    fs::create_directory(root_ / "folder");
    // Each file gets the single byte "x" so that it exists as a regular file; the temporary stream
    // closes at the end of the statement.
    for (const char* name : {"a.png", "b c.jpg", "é.png"}) std::ofstream(root_ / name) << "x";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string uri_of(const std::string& name) const {
    // g_filename_to_uri percent-escapes the blank and the UTF-8 bytes, so the test covers decoding
    // them back to the exact path. It also builds URIs for names that do not exist, as missing.png
    // needs.
    g_autofree char* uri = g_filename_to_uri((root_ / name).c_str(), nullptr, nullptr);
    return uri;
  }
  std::string path_of(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(DroppedFiles, KeepsTheRegularLocalFilesInTheirOrder) {
  const std::vector<std::string> uris = {
      uri_of("b c.jpg"),          // escaped blank
      "https://example.com/a.png",  // not local
      uri_of("folder"),           // a folder
      uri_of("missing.png"),      // gone since the drag began
      "not a uri",
      uri_of("é.png"),  // escaped UTF-8
      uri_of("a.png"),
  };
  // Only existing regular files survive, in drop order. Remote, folder, missing and malformed
  // entries are left out rather than making the call fail.
  EXPECT_EQ(dropped_file_paths(uris),
            (std::vector<std::string>{path_of("b c.jpg"), path_of("é.png"), path_of("a.png")}));
}

TEST_F(DroppedFiles, NoUrisGiveNoFiles) { EXPECT_TRUE(dropped_file_paths({}).empty()); }

TEST(ChooserSelection, TakesEveryFileOnlyWhenTheChooserTakesSeveral) {
  const std::vector<std::string> two = {"/a.png", "/b.png"};
  // When several files are allowed the whole list comes back; otherwise only the first does, and
  // an empty list stays empty either way.
  EXPECT_EQ(chooser_selection(two, true), two);
  EXPECT_EQ(chooser_selection(two, false), std::vector<std::string>{"/a.png"});
  EXPECT_TRUE(chooser_selection({}, true).empty());
  EXPECT_TRUE(chooser_selection({}, false).empty());
}

}  // namespace
}  // namespace vaskel
