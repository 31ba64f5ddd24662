/*
 * Checks ConfigureTracker, which compares each size and position notification with the last one
 * seen. The first call only marks the window as placed. After that, resized and moved hold the new
 * value when it differs and are empty when it does not, so a repeated notification reports
 * nothing.
 */
#include "window_state/configure_tracker.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

TEST(ConfigureTracker, FirstNotificationIsThePlacementAndLaterOnesReportOnlyChanges) {
  ConfigureTracker tracker;
  GeometryChanges first = tracker.observe({900, 600}, {10, 20});
  EXPECT_TRUE(first.placed);
  EXPECT_FALSE(first.resized);
  EXPECT_FALSE(first.moved);

  GeometryChanges same = tracker.observe({900, 600}, {10, 20});
  EXPECT_FALSE(same.placed);
  EXPECT_FALSE(same.resized);
  EXPECT_FALSE(same.moved);

  GeometryChanges resized = tracker.observe({1000, 600}, {10, 20});
  // Only the width changed, yet resized carries the whole new size.
  EXPECT_EQ(resized.resized, (PhysicalSize{1000, 600}));
  EXPECT_FALSE(resized.moved);

  GeometryChanges moved = tracker.observe({1000, 600}, {11, 20});
  EXPECT_FALSE(moved.resized);
  EXPECT_EQ(moved.moved, (PhysicalPosition{11, 20}));

  GeometryChanges both = tracker.observe({1920, 1080}, {0, 0});
  EXPECT_EQ(both.resized, (PhysicalSize{1920, 1080}));
  EXPECT_EQ(both.moved, (PhysicalPosition{0, 0}));
}

}  // namespace
}  // namespace vaskel
