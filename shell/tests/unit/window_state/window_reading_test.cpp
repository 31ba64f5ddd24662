/*
 * Tests take_reading, which copies a window's current state into a SavedWindowState one field at a
 * time, only for the aspects the flags select. A maximised window keeps the stored normal size and
 * place, and a size with a zero side is skipped. prev_x and prev_y are left alone, and aspects
 * that are not selected are not queried. A failing query throws after the fields read before it
 * are already stored.
 */
#include "window_state/window_reading.h"

#include <gtest/gtest.h>

#include "fake_window.h"

namespace vaskel {
namespace {

using testing::FakeWindow;

TEST(WindowReading, MaximisedWindowKeepsItsNormalGeometry) {
  FakeWindow window;
  window.maximized = true;
  window.size = {1920, 1080};
  window.position = {0, 0};
  SavedWindowState state;
  state.width = 900;
  state.height = 600;
  state.x = 300;
  state.y = 160;
  take_reading(window, StateFlags::all(), state);
  EXPECT_TRUE(state.maximized);
  EXPECT_EQ(state.width, 900u);
  EXPECT_EQ(state.x, 300);
}

TEST(WindowReading, ASizeWithAZeroSideIsNotStored) {
  FakeWindow window;
  window.size = {0, 600};
  SavedWindowState state;
  state.width = 900;
  state.height = 500;
  take_reading(window, StateFlags::all(), state);
  EXPECT_EQ(state.width, 900u);
  EXPECT_EQ(state.height, 500u);
  EXPECT_EQ(state.x, 40);
}

TEST(WindowReading, PrevPlaceIsNeverTouched) {
  FakeWindow window;
  SavedWindowState state;
  state.prev_x = -5;
  state.prev_y = 7;
  take_reading(window, StateFlags::all(), state);
  EXPECT_EQ(state.prev_x, -5);
  EXPECT_EQ(state.prev_y, 7);
}

TEST(WindowReading, OnlyTheQueriesTheFlagsNeedAreMade) {
  FakeWindow window;
  window.failing = {"inner_size",   "outer_position", "is_maximized",
                    "is_minimized", "is_decorated",   "is_fullscreen"};
  window.visible = true;
  SavedWindowState state;
  state.visible = false;
  // Bit 8 selects visibility alone, so only is_visible is queried and none of the failing queries
  // run.
  take_reading(window, StateFlags::from_bits(8), state);
  EXPECT_TRUE(state.visible);
}

TEST(WindowReading, AFailedQueryIsThrown) {
  FakeWindow window;
  window.failing = {"outer_position"};
  SavedWindowState state;
  EXPECT_THROW(take_reading(window, StateFlags::all(), state), WindowError);
  EXPECT_EQ(state.width, 900u);  // the size came before the failing query
}

}  // namespace
}  // namespace vaskel
