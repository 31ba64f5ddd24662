// Restoring a window from its saved state.
#include "window_state/monitor_intersection.h"
#include "window_state/window_reading.h"
#include "window_state/window_state_cache.h"

namespace vaskel {
namespace {

void apply_saved_state(const SavedWindowState& saved, WindowHandle& window,
                       const MonitorSource& monitors, StateFlags flags) {
  if (flags.has(StateFlag::decorations)) window.set_decorations(saved.decorated);
  if (flags.has(StateFlag::position) && any_monitor_intersects(monitors.monitors(), saved)) {
    // A maximised window goes back to where it stood before maximising, so that it returns
    // there when it is restored to its normal size.
    window.move(saved.maximized ? PhysicalPosition{saved.prev_x, saved.prev_y}
                                : PhysicalPosition{saved.x, saved.y});
  }
  if (flags.has(StateFlag::size)) window.resize({saved.width, saved.height});
  if (flags.has(StateFlag::maximized) && saved.maximized) window.maximize();
  if (flags.has(StateFlag::fullscreen)) window.set_fullscreen(saved.fullscreen);
  if (flags.has(StateFlag::visible) && saved.visible) window.show_and_focus();
}

}  // namespace

void WindowStateCache::restore(const std::string& label, WindowHandle& window,
                               const MonitorSource& monitors, StateFlags flags) {
  std::lock_guard guard(restore_guard_);
  std::lock_guard lock(lock_);
  auto saved = states_.find(label);
  if (saved != states_.end() && !saved->second.is_empty()) {
    apply_saved_state(saved->second, window, monitors, flags);
    return;
  }
  SavedWindowState reading = SavedWindowState::empty();
  take_reading(window, flags, reading);
  states_[label] = reading;
  if (flags.has(StateFlag::visible)) window.show_and_focus();
}

void WindowStateCache::restore_new_window(const std::string& label, WindowHandle& window,
                                          const MonitorSource& monitors, StateFlags flags) {
  try {
    restore(label, window, monitors, flags);
  } catch (const WindowError&) {
    // The window keeps its present condition; nothing is shown to the user.
  }
  ensure_entry(label);
}

void WindowStateCache::ensure_entry(const std::string& label) {
  std::lock_guard lock(lock_);
  states_.try_emplace(label, SavedWindowState::empty());
}

SavedWindowStates WindowStateCache::snapshot() const {
  std::lock_guard lock(lock_);
  return states_;
}

}  // namespace vaskel
