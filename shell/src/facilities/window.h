// The host's built-in "window" facility: closing, minimising, moving and maximising the
// application's windows, and cheap queries of their state.
#pragma once

#include <memory>

#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_window_facility();

}  // namespace vaskel
