// Whether a saved window rectangle is still on one of the attached monitors.
#pragma once

#include <vector>

#include "window_state/saved_window_state.h"
#include "window_state/window_handle.h"

namespace vaskel {

// True when one of the four corners of the rectangle at (x, y) of width x height lies inside
// the monitor: left and top edges inclusive, right and bottom edges exclusive.
bool monitor_contains_a_corner(const MonitorArea& monitor, const SavedWindowState& state);

bool any_monitor_intersects(const std::vector<MonitorArea>& monitors,
                            const SavedWindowState& state);

}  // namespace vaskel
