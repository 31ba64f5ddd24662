/*
 * Checks monitor_contains_a_corner, which counts a saved window as on a monitor when at least one
 * of its four corners lies in the monitor's area. The area includes its left and top edges and
 * excludes its right and bottom ones. any_monitor_intersects asks the same of each attached
 * monitor.
 */
#include "window_state/monitor_intersection.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

// Builds a saved state with only position and size set; the other fields keep their defaults.
SavedWindowState rect(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) {
  SavedWindowState s;
  s.x = x;
  s.y = y;
  s.width = w;
  s.height = h;
  return s;
}

TEST(MonitorIntersection, CornersDecideWithInclusiveLeftTopAndExclusiveRightBottom) {
  const MonitorArea monitor{0, 0, 1920, 1080};
  struct Case {
    const char* name;
    SavedWindowState window;
    bool intersects;
  };
  // A window's far corners lie at x + width and y + height. One ending exactly on the monitor's
  // left edge (-800 + 800 = 0) therefore still counts, while one at -801 does not. A window larger
  // than the monitor with all four corners outside does not count. In the last case x plus width
  // exceeds 32 bits, and the expected false requires that sum to be formed without wrapping
  // around.
  const std::vector<Case> cases = {
      {"inside", rect(100, 100, 800, 600), true},
      {"top-left corner on the monitor's origin", rect(0, 0, 10, 10), true},
      {"starts on the right edge", rect(1920, 100, 800, 600), false},
      {"starts one pixel left of the right edge", rect(1919, 100, 800, 600), true},
      {"starts on the bottom edge", rect(100, 1080, 800, 600), false},
      {"starts one pixel above the bottom edge", rect(100, 1079, 800, 600), true},
      {"right edge touches the left edge", rect(-800, 100, 800, 600), true},
      {"ends one pixel left of the monitor", rect(-801, 100, 800, 600), false},
      {"bottom edge touches the top edge", rect(100, -600, 800, 600), true},
      {"ends one pixel above the monitor", rect(100, -601, 800, 600), false},
      {"only the bottom-right corner inside", rect(-700, -500, 800, 600), true},
      {"covers the monitor with every corner outside", rect(-10, -10, 2000, 1200), false},
      {"far away", rect(5000, 5000, 800, 600), false},
      {"zero size on the monitor", rect(5, 5, 0, 0), true},
      {"extreme values do not overflow", rect(2147483647, 2147483647, 4294967295u, 4294967295u),
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(monitor_contains_a_corner(monitor, c.window), c.intersects) << c.name;
}

TEST(MonitorIntersection, AnyAttachedMonitorCounts) {
  const std::vector<MonitorArea> monitors = {{0, 0, 1920, 1080}, {1920, -200, 2560, 1440}};
  // The second monitor spans x from 1920 to 4480, so a window at 2500 is on it. A window starting
  // at 4480 is past its excluded right edge. With no monitors at all the answer is false.
  EXPECT_TRUE(any_monitor_intersects(monitors, rect(2500, 1000, 800, 600)));
  EXPECT_FALSE(any_monitor_intersects(monitors, rect(4480, 0, 800, 600)));
  EXPECT_FALSE(any_monitor_intersects({}, rect(0, 0, 800, 600)));
}

}  // namespace
}  // namespace vaskel
