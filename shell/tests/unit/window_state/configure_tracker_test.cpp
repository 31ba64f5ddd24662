#include <gtest/gtest.h>

#include "window_state/configure_tracker.h"

namespace vaskel {
namespace {

TEST(ConfigureTracker, ReportsOnlyWhatChanged) {
  ConfigureTracker tracker;
  GeometryChanges first = tracker.observe({900, 600}, {10, 20});
  EXPECT_EQ(first.resized, (PhysicalSize{900, 600}));
  EXPECT_EQ(first.moved, (PhysicalPosition{10, 20}));

  GeometryChanges same = tracker.observe({900, 600}, {10, 20});
  EXPECT_FALSE(same.resized);
  EXPECT_FALSE(same.moved);

  GeometryChanges resized = tracker.observe({1000, 600}, {10, 20});
  EXPECT_EQ(resized.resized, (PhysicalSize{1000, 600}));
  EXPECT_FALSE(resized.moved);

  GeometryChanges moved = tracker.observe({1000, 600}, {11, 20});
  EXPECT_FALSE(moved.resized);
  EXPECT_EQ(moved.moved, (PhysicalPosition{11, 20}));
}

}  // namespace
}  // namespace vaskel
