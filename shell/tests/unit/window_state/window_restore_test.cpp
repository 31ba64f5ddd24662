/*
 * Tests how WindowStateCache applies a saved state to a new window through restore_new_window and
 * restore, using FakeWindow's recorded calls to check which operations run and in what order.
 * Decorations come first, then move, resize, maximise and fullscreen, and showing comes last. A
 * maximised state moves to prev_x and prev_y before maximising, and a place on no monitor is
 * skipped. A missing or empty entry is filled from a reading instead. A failure ends
 * restore_new_window quietly, while restore throws. Notifications caused by the restore itself
 * leave the cache unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_window.h"
#include "window_state/window_state_cache.h"

namespace vaskel {
namespace {

using ::testing::ElementsAre;
using testing::FakeMonitors;
using testing::FakeWindow;
using ::testing::IsEmpty;

// Its values differ from a fresh FakeWindow's, so each applied aspect shows up as a call in the
// recorded list.
SavedWindowState saved_normal() {
  SavedWindowState s;
  s.width = 1000;
  s.height = 700;
  s.x = 312;
  s.y = 168;
  s.prev_x = 300;
  s.prev_y = 160;
  s.maximized = false;
  s.visible = true;
  s.decorated = false;
  s.fullscreen = false;
  return s;
}

TEST(WindowRestore, AppliesEveryAspectInOrder) {
  WindowStateCache cache({{"main", saved_normal()}});
  FakeWindow window;
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  EXPECT_THAT(window.calls, ElementsAre("set_decorations false", "move 312 168", "resize 1000 700",
                                        "set_fullscreen false", "show_and_focus"));
  // Applying the state does not replace the entry with a reading; it stays equal to what was
  // saved.
  EXPECT_EQ(cache.snapshot().at("main"), saved_normal());
}

TEST(WindowRestore, MaximisedWindowMovesToItsPlaceBeforeMaximisingFirst) {
  SavedWindowState saved = saved_normal();
  saved.maximized = true;
  saved.x = 0;
  saved.y = 0;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  // The window moves to prev 300, 160 rather than the maximised place 0, 0, and is resized to its
  // normal size before maximize.
  EXPECT_THAT(window.calls, ElementsAre("set_decorations false", "move 300 160", "resize 1000 700",
                                        "maximize", "set_fullscreen false", "show_and_focus"));
}

TEST(WindowRestore, PositionOnNoMonitorKeepsThePlaceButAppliesTheSize) {
  SavedWindowState saved = saved_normal();
  saved.x = 2500;  // on a second monitor that is no longer attached
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  EXPECT_THAT(window.calls, ElementsAre("set_decorations false", "resize 1000 700",
                                        "set_fullscreen false", "show_and_focus"));
  // The move is left out because x 2500 lies on no monitor of a default FakeMonitors, so the
  // window stays at the fake's starting place 40, 50.
  EXPECT_EQ(window.position, (PhysicalPosition{40, 50}));
}

TEST(WindowRestore, OnlyTheChosenAspectsAreApplied) {
  struct Case {
    std::uint32_t bits;
    std::vector<std::string> calls;
  };
  SavedWindowState saved = saved_normal();
  saved.maximized = true;
  saved.fullscreen = true;
  // The bits map to aspects as 1 size, 2 position, 4 maximised, 8 visible, 16 decorations and 32
  // fullscreen. Because maximised is saved, the position bit alone moves to prev 300, 160 rather
  // than to 312, 168.
  const std::vector<Case> cases = {
      {0, {}},
      {1, {"resize 1000 700"}},
      {2, {"move 300 160"}},
      {4, {"maximize"}},
      {8, {"show_and_focus"}},
      {16, {"set_decorations false"}},
      {32, {"set_fullscreen true"}},
      {1 | 8, {"resize 1000 700", "show_and_focus"}},
  };
  for (const Case& c : cases) {
    WindowStateCache cache({{"main", saved}});
    FakeWindow window;
    cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::from_bits(c.bits));
    EXPECT_EQ(window.calls, c.calls) << "flags " << c.bits;
  }
}

TEST(WindowRestore, FalseValuesNeitherHideNorUnmaximise) {
  SavedWindowState saved = saved_normal();
  saved.visible = false;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  window.visible = true;
  window.maximized = true;
  // A saved false only skips its operation. There is no hide or unmaximise call, and
  // show_and_focus is left out because visible is false.
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  EXPECT_THAT(window.calls, ElementsAre("set_decorations false", "move 312 168", "resize 1000 700",
                                        "set_fullscreen false"));
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(window.maximized);
}

TEST(WindowRestore, EmptyOrMissingStateIsReplacedByAReadingAndTheWindowIsShown) {
  for (const bool listed_as_empty : {true, false}) {
    SavedWindowStates loaded;
    // An entry holding SavedWindowState::empty() and no entry at all must take the same path.
    if (listed_as_empty) loaded["main"] = SavedWindowState::empty();
    WindowStateCache cache(loaded);
    FakeWindow window;
    window.decorated = false;
    cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());

    // Nothing is applied from state; the window is only shown, because the flags include visible.
    EXPECT_THAT(window.calls, ElementsAre("show_and_focus"));
    SavedWindowState expected = SavedWindowState::empty();
    expected.width = 900;
    expected.height = 600;
    expected.x = 40;
    expected.y = 50;
    expected.visible = false;  // read before the window is shown
    expected.decorated = false;
    EXPECT_EQ(cache.snapshot().at("main"), expected) << "listed as empty: " << listed_as_empty;
  }
}

TEST(WindowRestore, ReadingWithoutTheVisibleFlagDoesNotShowTheWindow) {
  WindowStateCache cache;
  FakeWindow window;
  // Flags 1 | 2 select only size and position, so the reading still fills the entry but the window
  // is never shown.
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::from_bits(1 | 2));
  EXPECT_THAT(window.calls, IsEmpty());
  EXPECT_EQ(cache.snapshot().at("main").width, 900u);
}

TEST(WindowRestore, AFailedOperationEndsTheRestoreSilentlyAndKeepsTheEntry) {
  WindowStateCache cache({{"main", saved_normal()}});
  FakeWindow window;
  // The restore stops at the failing resize, so the fullscreen and show calls never happen and no
  // exception escapes. The entry keeps the saved values rather than a reading.
  window.failing = {"resize"};
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  EXPECT_THAT(window.calls, ElementsAre("set_decorations false", "move 312 168"));
  EXPECT_EQ(cache.snapshot().at("main"), saved_normal());
}

TEST(WindowRestore, AFailedReadingLeavesTheEmptyEntryForFollowing) {
  WindowStateCache cache;
  FakeWindow window;
  // The failed reading leaves the new entry as SavedWindowState::empty(), and the window is not
  // shown.
  window.failing = {"inner_size"};
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  EXPECT_THAT(window.calls, IsEmpty());
  EXPECT_EQ(cache.snapshot().at("main"), SavedWindowState::empty());
}

TEST(WindowRestore, RestoreReportsTheFailureItself) {
  WindowStateCache cache({{"main", saved_normal()}});
  FakeWindow window;
  FakeMonitors monitors;
  monitors.fails = true;
  // Unlike restore_new_window, restore lets the failure out. The monitor query fails after the
  // decorations were set and before any move.
  EXPECT_THROW(cache.restore("main", window, monitors, StateFlags::all()), WindowError);
  EXPECT_THAT(window.calls, ElementsAre("set_decorations false"));
}

TEST(WindowRestore, EventsCausedByTheRestoreDoNotChangeTheCache) {
  SavedWindowState saved = saved_normal();
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  int notifications = 0;
  // Each fake operation triggers a notification, the way a window system would, so moves and
  // resizes reach the cache while the restore is still running.
  window.after_operation = [&](const std::string& operation) {
    ++notifications;
    if (operation == "move") cache.window_moved("main", window, window.position, StateFlags::all());
    if (operation == "resize") cache.window_resized("main", window, window.size, StateFlags::all());
  };
  cache.restore_new_window("main", window, FakeMonitors{}, StateFlags::all());
  // Five operations ran, yet the entry is unchanged: the cache ignores events produced by its own
  // restore.
  EXPECT_EQ(notifications, 5);
  EXPECT_EQ(cache.snapshot().at("main"), saved);

  // Once the restore is over, the same events are followed.
  window.after_operation = nullptr;
  // After the restore, a move is followed again and shifts the restored x of 312 into prev_x.
  cache.window_moved("main", window, {500, 400}, StateFlags::all());
  EXPECT_EQ(cache.snapshot().at("main").x, 500);
  EXPECT_EQ(cache.snapshot().at("main").prev_x, 312);
}

}  // namespace
}  // namespace vaskel
