/*
 * Exercises WindowStateCache::save and load_state_file against a real temporary folder.
 * FakeWindows supplies the WindowLookup that the save uses to find live windows by label. A label
 * it cannot find keeps its cached state, while a found window is read through a forwarding handle.
 * The tests check three things: the written file equals format_state_file of the snapshot,
 * repeated saves leave only the state file, and window or file-system failures throw without
 * disturbing the file already there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_window.h"
#include "temp_folder.h"
#include "window_state/state_file.h"
#include "window_state/window_state_cache.h"

namespace vaskel {
namespace {

using testing::FakeWindow;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Hands out handles to fake windows that outlive the save.
class FakeWindows {
 public:
  std::map<std::string, FakeWindow> open;
  WindowLookup lookup() {
    // Labels missing from open give nullptr, and the test expects their cached entry to be written
    // unchanged. A found label gets a new Forward bound by reference to the map's FakeWindow, so
    // this object must outlive the returned function and every handle it made.
    return [this](const std::string& label) -> std::unique_ptr<WindowHandle> {
      auto found = open.find(label);
      if (found == open.end()) return nullptr;
      return std::make_unique<Forward>(found->second);
    };
  }

 private:
  // Sends every WindowHandle call on to the referenced FakeWindow, so the fake's values and
  // failing list take effect during the save.
  struct Forward : WindowHandle {
    explicit Forward(FakeWindow& w) : w(w) {}
    FakeWindow& w;
    PhysicalSize inner_size() const override { return w.inner_size(); }
    PhysicalPosition outer_position() const override { return w.outer_position(); }
    bool is_maximized() const override { return w.is_maximized(); }
    bool is_minimized() const override { return w.is_minimized(); }
    bool is_visible() const override { return w.is_visible(); }
    bool is_decorated() const override { return w.is_decorated(); }
    bool is_fullscreen() const override { return w.is_fullscreen(); }
    void set_decorations(bool on) override { w.set_decorations(on); }
    void move(PhysicalPosition p) override { w.move(p); }
    void resize(PhysicalSize s) override { w.resize(s); }
    void maximize() override { w.maximize(); }
    void set_fullscreen(bool on) override { w.set_fullscreen(on); }
    void show_and_focus() override { w.show_and_focus(); }
  };
};

// Differs from the defaults in size, place and decorations, so a round trip shows each value was
// kept rather than reset.
SavedWindowState closed_main() {
  SavedWindowState s;
  s.width = 1000;
  s.height = 700;
  s.x = 5;
  s.y = 6;
  s.decorated = false;
  return s;
}

TEST(StateSaving, ReadsLiveWindowsKeepsGoneOnesAndRoundTrips) {
  TempFolder temp;
  // main has no live window and must be written as seeded; tools starts empty and is filled
  // entirely from the fake's reading.
  WindowStateCache cache({{"main", closed_main()}, {"tools", SavedWindowState::empty()}});
  FakeWindows windows;
  FakeWindow& tools = windows.open["tools"];
  tools.size = {300, 200};
  tools.position = {-100, 20};
  tools.visible = true;
  tools.fullscreen = true;

  cache.save(temp.path(), kStateFileName, windows.lookup(), StateFlags::all());

  const SavedWindowStates written = load_state_file(temp.path() / kStateFileName);
  EXPECT_EQ(written, cache.snapshot());
  EXPECT_EQ(written.at("main"), closed_main());
  SavedWindowState expected_tools;
  expected_tools.width = 300;
  expected_tools.height = 200;
  expected_tools.x = -100;
  expected_tools.y = 20;
  expected_tools.fullscreen = true;
  EXPECT_EQ(written.at("tools"), expected_tools);
  // Comparing the raw bytes as well shows the file is exactly the formatted text, not just
  // something that parses to equal states.
  EXPECT_EQ(read_file(temp.path() / kStateFileName), format_state_file(written));
}

TEST(StateSaving, CreatesMissingFoldersAndReplacesTheFileWithoutLeftovers) {
  TempFolder temp;
  const auto folder = temp.path() / "config" / "com.tarnick.vaskelstudio";
  WindowStateCache cache({{"main", closed_main()}});
  FakeWindows windows;
  cache.save(folder, kStateFileName, windows.lookup(), StateFlags::all());
  // The second save must replace an existing file; the folder listing then proves no temporary or
  // extra file is left beside it.
  cache.save(folder, kStateFileName, windows.lookup(), StateFlags::all());

  EXPECT_EQ(read_file(folder / kStateFileName), format_state_file({{"main", closed_main()}}));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, ::testing::ElementsAre(kStateFileName));
}

TEST(StateSaving, AFailedReadingStopsTheSaveWithoutWriting) {
  TempFolder temp;
  write_file(temp.path() / kStateFileName, "previous");
  WindowStateCache cache({{"main", closed_main()}});
  FakeWindows windows;
  // The failing query makes reading main throw, and the file still holding previous shows the
  // reading happens before anything is written.
  windows.open["main"].failing = {"outer_position"};
  EXPECT_THROW(cache.save(temp.path(), kStateFileName, windows.lookup(), StateFlags::all()),
               WindowError);
  EXPECT_EQ(read_file(temp.path() / kStateFileName), "previous");
}

TEST(StateSaving, AFolderThatCannotBeCreatedIsReported) {
  TempFolder temp;
  // A plain file in the middle of the path makes the folders impossible to create, and the error
  // must name the path that failed.
  write_file(temp.path() / "plain-file", "");
  WindowStateCache cache({{"main", closed_main()}});
  FakeWindows windows;
  try {
    cache.save(temp.path() / "plain-file" / "app", kStateFileName, windows.lookup(),
               StateFlags::all());
    FAIL() << "the save went through";
  } catch (const StateFileError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("plain-file/app"));
  }
}

TEST(StateSaving, AFileThatCannotBeReplacedIsReportedAndLeftAsItWas) {
  TempFolder temp;
  // A folder in the file's place cannot be replaced by a rename, whoever runs the test.
  std::filesystem::create_directories(temp.path() / kStateFileName / "inside");
  WindowStateCache cache({{"main", closed_main()}});
  FakeWindows windows;
  EXPECT_THROW(cache.save(temp.path(), kStateFileName, windows.lookup(), StateFlags::all()),
               StateFileError);
  // The folder and its content surviving show that the failed replacement removed nothing.
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / kStateFileName / "inside"));
}

TEST(StateLoading, MissingOrMalformedFilesGiveNoStates) {
  TempFolder temp;
  EXPECT_TRUE(load_state_file(temp.path() / "absent.json").empty());
  // A negative width here, and below a number beyond the range of a double, make the whole file
  // count as malformed, so it loads as no states at all rather than a partial map.
  write_file(temp.path() / "bad.json", R"({"main": {"width": -1}})");
  EXPECT_TRUE(load_state_file(temp.path() / "bad.json").empty());
  write_file(temp.path() / "huge.json", R"({"main": {"width": 1e400}})");
  EXPECT_TRUE(load_state_file(temp.path() / "huge.json").empty());
  EXPECT_TRUE(load_state_file(temp.path()).empty());  // a folder, not a file
}

}  // namespace
}  // namespace vaskel
