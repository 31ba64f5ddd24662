/*
 * Tests whether a saved window rectangle still reaches an attached monitor by checking its four
 * corners against each monitor's half-open area. A rectangle that covers a whole monitor with no
 * corner inside it counts as not intersecting.
 */
#include "window_state/monitor_intersection.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vaskel {
namespace {

struct Point {
  std::int64_t x;
  std::int64_t y;
};

bool contains(const MonitorArea& monitor, Point p) {
  return p.x >= monitor.x && p.x < monitor.x + monitor.width &&  //
         p.y >= monitor.y && p.y < monitor.y + monitor.height;
}

}  // namespace

bool monitor_contains_a_corner(const MonitorArea& monitor, const SavedWindowState& state) {
  // 64-bit sums: a u32 width added to an i32 edge does not fit 32 bits.
  const std::int64_t left = state.x;
  const std::int64_t top = state.y;
  // For x = 2147483000 and width 1000, right is 2147484000, which lies beyond the int32 range but
  // is exact here.
  const std::int64_t right = left + state.width;
  const std::int64_t bottom = top + state.height;
  const std::array<Point, 4> corners{{{left, top}, {right, top}, {left, bottom}, {right, bottom}}};
  return std::any_of(corners.begin(), corners.end(),
                     [&](Point corner) { return contains(monitor, corner); });
}

bool any_monitor_intersects(const std::vector<MonitorArea>& monitors,
                            const SavedWindowState& state) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
    return monitor_contains_a_corner(monitor, state);
  });
}

}  // namespace vaskel
