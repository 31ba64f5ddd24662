// The "window-state" facility: remembers every window's geometry and state between runs.
// It restores a window when the window is created, and this restore is what first shows the
// window and gives it the keyboard focus.
#pragma once

#include <memory>

#include "host/facility.h"

namespace vaskel {

// All six state flags, the default file name, no window left out.
std::unique_ptr<Facility> make_window_state_facility();

}  // namespace vaskel
