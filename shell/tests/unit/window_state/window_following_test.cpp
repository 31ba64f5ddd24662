/*
 * Tests how WindowStateCache follows a live window through the window_resized, window_moved,
 * close_requested and window_placed notifications. Each test seeds one entry, drives events
 * through a FakeWindow whose maximised, minimised and failing settings decide what may be kept,
 * and compares snapshot() with the expected state. A kept move shifts the old x and y into prev_x
 * and prev_y, so the place before a maximise survives. Resizes are dropped while the window is
 * maximised or minimised, moves while it is minimised, and each is dropped when its flag is off.
 */
#include <gtest/gtest.h>

#include "fake_window.h"
#include "window_state/window_state_cache.h"

namespace vaskel {
namespace {

using testing::FakeWindow;

// Sets only place and size, leaving every other field at its default, so comparisons concern
// geometry alone.
SavedWindowState at(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  SavedWindowState s;
  s.x = x;
  s.y = y;
  s.width = width;
  s.height = height;
  return s;
}

TEST(WindowFollowing, ResizeOfANormalWindowIsKept) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  cache.window_resized("main", window, {1024, 768}, StateFlags::all());
  EXPECT_EQ(cache.snapshot().at("main"), at(10, 20, 1024, 768));
}

TEST(WindowFollowing, ResizeIsIgnoredWhileMaximisedMinimisedOrWithoutTheSizeFlag) {
  struct Case {
    const char* name;
    bool maximized;
    bool minimized;
    std::uint32_t bits;
  };
  // 63 & ~1u is 62: every aspect except size, whose bit is 1.
  for (const Case& c : {Case{"maximised", true, false, 63}, Case{"minimised", false, true, 63},
                        Case{"no size flag", false, false, 63 & ~1u}}) {
    WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
    FakeWindow window;
    window.maximized = c.maximized;
    window.minimized = c.minimized;
    cache.window_resized("main", window, {1920, 1080}, StateFlags::from_bits(c.bits));
    EXPECT_EQ(cache.snapshot().at("main"), at(10, 20, 900, 600)) << c.name;
  }
}

TEST(WindowFollowing, FailedStateQueriesCountAsNotMaximisedAndNotMinimised) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  window.maximized = true;
  window.minimized = true;
  // With both queries failing, the cache must treat the window as normal. The resize and move are
  // therefore both taken, even though the fake's own values say maximised and minimised.
  window.failing = {"is_maximized", "is_minimized"};
  cache.window_resized("main", window, {800, 500}, StateFlags::all());
  cache.window_moved("main", window, {30, 40}, StateFlags::all());
  SavedWindowState expected = at(30, 40, 800, 500);
  expected.prev_x = 10;
  expected.prev_y = 20;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowFollowing, MovesShiftTheOldPlaceIntoPrev) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  cache.window_moved("main", window, {110, 120}, StateFlags::all());
  // The second move stores 110, 120 as prev, replacing 10, 20, so prev holds the place just before
  // the latest kept move.
  cache.window_moved("main", window, {210, 220}, StateFlags::all());
  SavedWindowState expected = at(210, 220, 900, 600);
  expected.prev_x = 110;
  expected.prev_y = 120;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowFollowing, MaximisingLeavesThePlaceBeforeInPrev) {
  WindowStateCache cache({{"main", at(300, 160, 900, 600)}});
  FakeWindow window;
  window.maximized = true;
  // The move to 0, 0 arrives while maximised, yet it is kept and shifts 300, 160 into prev. The
  // maximised resize that follows is dropped, leaving the normal size of 900 by 600.
  cache.window_moved("main", window, {0, 0}, StateFlags::all());
  cache.window_resized("main", window, {1920, 1080}, StateFlags::all());
  SavedWindowState expected = at(0, 0, 900, 600);
  expected.prev_x = 300;
  expected.prev_y = 160;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowFollowing, MovesAreIgnoredWhileMinimisedOrWithoutThePositionFlag) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  // 63 & ~2u clears the position bit, so this move is ignored; the next one is ignored because the
  // window is minimised.
  cache.window_moved("main", window, {-32000, -32000}, StateFlags::from_bits(63 & ~2u));
  window.minimized = true;
  cache.window_moved("main", window, {-32000, -32000}, StateFlags::all());
  EXPECT_EQ(cache.snapshot().at("main"), at(10, 20, 900, 600));
}

TEST(WindowFollowing, EventsOfWindowsWithoutAnEntryChangeNothing) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  cache.window_moved("other", window, {1, 2}, StateFlags::all());
  cache.window_resized("other", window, {3, 4}, StateFlags::all());
  // None of the three events may create an entry for an unknown label, so the map keeps its single
  // entry.
  cache.close_requested("other", window, StateFlags::all());
  EXPECT_EQ(cache.snapshot().size(), 1u);
}

TEST(WindowFollowing, CloseRequestTakesAReading) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  window.position = {70, 80};
  window.size = {1000, 650};
  window.visible = true;
  window.decorated = false;
  // A close request reads the live window directly, taking its place, size and decorations. prev
  // stays as seeded, since a reading is not a move.
  cache.close_requested("main", window, StateFlags::all());
  SavedWindowState expected = at(70, 80, 1000, 650);
  expected.decorated = false;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowFollowing, MinimisedCloseKeepsTheLastMovesAndResizes) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  window.visible = true;
  cache.window_moved("main", window, {400, 300}, StateFlags::all());
  cache.window_resized("main", window, {1100, 700}, StateFlags::all());
  // Iconified: the window system reports a new place and size that must not be kept.
  window.minimized = true;
  window.position = {-32000, -32000};
  window.size = {160, 28};
  cache.window_moved("main", window, window.position, StateFlags::all());
  cache.window_resized("main", window, window.size, StateFlags::all());
  // Because the window is minimised, the close reading keeps the last normal geometry of 400, 300
  // and 1100 by 700 instead of the iconified values.
  cache.close_requested("main", window, StateFlags::all());

  SavedWindowState expected = at(400, 300, 1100, 700);
  expected.prev_x = 10;
  expected.prev_y = 20;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowFollowing, AFailedCloseReadingKeepsWhatWasStoredBeforeTheFailure) {
  WindowStateCache cache({{"main", at(10, 20, 900, 600)}});
  FakeWindow window;
  window.fullscreen = true;
  window.size = {1000, 650};
  window.failing = {"is_decorated"};
  // Fields read before the failure stay written, and close_requested does not let the error escape
  // to the caller.
  cache.close_requested("main", window, StateFlags::all());
  SavedWindowState expected = at(10, 20, 900, 600);
  expected.fullscreen = true;  // read before the failing query; the size comes after it
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

}  // namespace
}  // namespace vaskel

namespace vaskel {
namespace {

using testing::FakeWindow;

TEST(WindowPlacement, KeepsTheActualGeometryWithoutShiftingPrev) {
  SavedWindowState saved = at(312, 168, 900, 600);
  saved.prev_x = 300;
  saved.prev_y = 160;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  window.position = {320, 180};  // the window manager nudged it
  window.size = {910, 610};
  // window_placed takes the geometry the window actually has after placement, but unlike
  // window_moved it leaves prev_x and prev_y alone.
  cache.window_placed("main", window, StateFlags::all());
  SavedWindowState expected = at(320, 180, 910, 610);
  expected.prev_x = 300;
  expected.prev_y = 160;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowPlacement, AMaximisedPlacementKeepsThePlaceBeforeMaximising) {
  SavedWindowState saved = at(0, 0, 900, 600);
  saved.prev_x = 300;
  saved.prev_y = 160;
  saved.maximized = true;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  window.maximized = true;
  window.position = {0, 0};
  window.size = {1920, 1080};
  // A placement seen while the window is maximised changes nothing, so the normal size and the
  // place before maximising both survive the 1920 by 1080 reading.
  cache.window_placed("main", window, StateFlags::all());
  EXPECT_EQ(cache.snapshot().at("main"), saved);
}

TEST(WindowPlacement, AWindowMaximisedBeforeItsPlacementWasSeenKeepsThePlaceBefore) {
  SavedWindowState saved = at(312, 168, 900, 600);
  saved.prev_x = 300;
  saved.prev_y = 160;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  window.maximized = true;
  window.position = {0, 0};
  window.size = {1920, 1080};
  // The saved state was not maximised, but the window is, so the old place 312, 168 moves into
  // prev and 0, 0 becomes x and y while the normal size of 900 by 600 stays.
  cache.window_placed("main", window, StateFlags::all());
  SavedWindowState expected = at(0, 0, 900, 600);
  expected.prev_x = 312;
  expected.prev_y = 168;
  EXPECT_EQ(cache.snapshot().at("main"), expected);

  // The reading at the close then keeps the normal size, and a restore goes back there.
  cache.close_requested("main", window, StateFlags::all());
  // The close reading adds maximised plus visible and decorated from the fake's own values, and
  // leaves the kept geometry and prev untouched.
  expected.maximized = true;
  expected.visible = false;
  expected.decorated = true;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

TEST(WindowPlacement, TheMaximisedStateKnownBeforeTheMaximisedGeometryKeepsThePlaceBefore) {
  // Restored maximised: moved to prev_x / prev_y, then maximised. The first notification
  // already says maximised while the window still stands at its normal place.
  SavedWindowState saved = at(0, 0, 900, 600);
  saved.prev_x = 300;
  saved.prev_y = 160;
  saved.maximized = true;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  window.maximized = true;
  window.position = {300, 160};
  // This first placement already reports maximised while the window still stands at 300, 160. The
  // seeded prev and place must survive both it and the maximised move and resize that follow.
  cache.window_placed("main", window, StateFlags::all());
  window.position = {0, 0};
  window.size = {1920, 1080};
  cache.window_moved("main", window, window.position, StateFlags::all());
  cache.window_resized("main", window, window.size, StateFlags::all());
  EXPECT_EQ(cache.snapshot().at("main"), saved);
}

TEST(WindowPlacement, TouchesOnlySizeAndPlaceAndNothingOnFailure) {
  SavedWindowState saved = at(10, 20, 900, 600);
  saved.decorated = false;
  WindowStateCache cache({{"main", saved}});
  FakeWindow window;
  window.decorated = true;
  window.visible = true;
  window.failing = {"outer_position"};
  // With outer_position failing, the placement leaves the entry exactly as seeded.
  cache.window_placed("main", window, StateFlags::all());
  EXPECT_EQ(cache.snapshot().at("main"), saved);

  window.failing.clear();
  // Once queries succeed, only place and size change: the fake's place 40, 50 is taken, and
  // decorated stays false although the fake is decorated.
  cache.window_placed("main", window, StateFlags::all());
  SavedWindowState expected = at(40, 50, 900, 600);
  expected.decorated = false;
  EXPECT_EQ(cache.snapshot().at("main"), expected);
}

}  // namespace
}  // namespace vaskel
