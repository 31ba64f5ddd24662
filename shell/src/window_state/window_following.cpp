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
  std::lock_guard lock(lock_);
  auto entry = states_.find(label);
  if (entry == states_.end()) return;
  SavedWindowState placed = entry->second;
  try {
    const bool maximized = window.is_maximized();
    const bool minimized = window.is_minimized();
    if (flags.has(StateFlag::size) && !maximized && !minimized) {
      const PhysicalSize size = window.inner_size();
      if (size.width > 0 && size.height > 0) {
        placed.width = size.width;
        placed.height = size.height;
      }
    }
    // The place is kept even while maximised: the maximised state can be known before the
    // window has left its normal place, and the move to the maximised place that follows
    // must find that normal place to keep it in prev_x / prev_y.
    if (flags.has(StateFlag::position) && !minimized) {
      const PhysicalPosition position = window.outer_position();
      // Maximised although the restore left it normal: the user maximised it before its first
      // notification was handled (a busy start). That is the move that maximising causes.
      if (maximized && !placed.maximized) {
        placed.prev_x = placed.x;
        placed.prev_y = placed.y;
      }
      placed.x = position.x;
      placed.y = position.y;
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
