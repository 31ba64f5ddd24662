// Following a window's moves, resizes and close request while the program runs.
#include "window_state/window_reading.h"
#include "window_state/window_state_cache.h"

namespace vaskel {
namespace {

// A query that fails counts as "no".
bool query_or_false(const WindowHandle& window, bool (WindowHandle::*query)() const) {
  try {
    return (window.*query)();
  } catch (const WindowError&) {
    return false;
  }
}

}  // namespace

void WindowStateCache::window_resized(const std::string& label, const WindowHandle& window,
                                      PhysicalSize size, StateFlags flags) {
  if (!flags.has(StateFlag::size) || restore_guard_.is_held()) return;
  if (query_or_false(window, &WindowHandle::is_maximized) ||
      query_or_false(window, &WindowHandle::is_minimized))
    return;
  std::lock_guard lock(lock_);
  auto entry = states_.find(label);
  if (entry == states_.end()) return;
  entry->second.width = size.width;
  entry->second.height = size.height;
}

void WindowStateCache::window_moved(const std::string& label, const WindowHandle& window,
                                    PhysicalPosition position, StateFlags flags) {
  if (!flags.has(StateFlag::position) || restore_guard_.is_held()) return;
  if (query_or_false(window, &WindowHandle::is_minimized)) return;
  std::lock_guard lock(lock_);
  auto entry = states_.find(label);
  if (entry == states_.end()) return;
  SavedWindowState& state = entry->second;
  state.prev_x = state.x;
  state.prev_y = state.y;
  state.x = position.x;
  state.y = position.y;
}

void WindowStateCache::window_placed(const std::string& label, const WindowHandle& window,
                                     StateFlags flags) {
  if (restore_guard_.is_held()) return;
  const StateFlags geometry =
      StateFlags::from_bits(flags.bits() & (static_cast<std::uint32_t>(StateFlag::size) |
                                            static_cast<std::uint32_t>(StateFlag::position)));
  std::lock_guard lock(lock_);
  auto entry = states_.find(label);
  if (entry == states_.end()) return;
  SavedWindowState placed = entry->second;
  try {
    // Maximised although the restore left it normal: the user maximised it before its first
    // notification was handled (a busy start). That is the move that maximising causes, and
    // the saved place is where it stood before.
    if (flags.has(StateFlag::position) && !placed.maximized && window.is_maximized()) {
      const PhysicalPosition position = window.outer_position();
      placed.prev_x = placed.x;
      placed.prev_y = placed.y;
      placed.x = position.x;
      placed.y = position.y;
    } else {
      take_reading(window, geometry, placed);
    }
  } catch (const WindowError&) {
    return;
  }
  entry->second = placed;
}

void WindowStateCache::close_requested(const std::string& label, const WindowHandle& window,
                                       StateFlags flags) {
  std::lock_guard lock(lock_);
  auto entry = states_.find(label);
  if (entry == states_.end()) return;
  try {
    take_reading(window, flags, entry->second);
  } catch (const WindowError&) {
    // The close goes on; the state keeps what the reading stored before the failure.
  }
}

}  // namespace vaskel
