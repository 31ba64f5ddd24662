// Taking a reading of a live window into its saved state.
#pragma once

#include "window_state/saved_window_state.h"
#include "window_state/state_flags.h"
#include "window_state/window_handle.h"

namespace vaskel {

// Stores the aspects chosen by `flags` into `state`. Size and position are taken only while
// the window is neither maximised nor minimised, so they keep the last normal geometry, and a
// size is taken only when both sides are above zero; prev_x and prev_y are never touched.
// A failed query throws its WindowError; what was stored before it stays.
void take_reading(const WindowHandle& window, StateFlags flags, SavedWindowState& state);

}  // namespace vaskel
