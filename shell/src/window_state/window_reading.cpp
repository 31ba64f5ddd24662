/*
 * Copies the window aspects chosen by the flags into a saved state, so fields of unchosen aspects
 * keep their earlier values.
 */
#include "window_state/window_reading.h"

namespace vaskel {

void take_reading(const WindowHandle& window, StateFlags flags, SavedWindowState& state) {
  const bool wants_geometry = flags.has_any(StateFlag::size, StateFlag::position);
  // The maximised query runs whenever size or position is wanted, even without the maximised flag,
  // because geometry is read only from a normal window.
  const bool maximized =
      (wants_geometry || flags.has(StateFlag::maximized)) && window.is_maximized();
  const bool minimized = wants_geometry && window.is_minimized();

  if (flags.has(StateFlag::maximized)) state.maximized = maximized;
  if (flags.has(StateFlag::fullscreen)) state.fullscreen = window.is_fullscreen();
  if (flags.has(StateFlag::decorations)) state.decorated = window.is_decorated();
  if (flags.has(StateFlag::visible)) state.visible = window.is_visible();

  const bool normal = !maximized && !minimized;
  if (flags.has(StateFlag::size) && normal) {
    const PhysicalSize size = window.inner_size();
    // A zero or negative side leaves the previous width and height as they were.
    if (size.width > 0 && size.height > 0) {
      state.width = size.width;
      state.height = size.height;
    }
  }
  if (flags.has(StateFlag::position) && normal) {
    const PhysicalPosition position = window.outer_position();
    state.x = position.x;
    state.y = position.y;
  }
}

}  // namespace vaskel
