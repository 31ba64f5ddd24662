// The saved states of all windows for the run, with the lock that guards them and the
// restore guard: restoring windows, following their events and saving the file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "window_state/restore_guard.h"
#include "window_state/saved_window_state.h"
#include "window_state/state_flags.h"
#include "window_state/window_handle.h"

namespace vaskel {

// The live window with this label, or nullptr when no such window exists any more.
using WindowLookup = std::function<std::unique_ptr<WindowHandle>(const std::string& label)>;

class WindowStateCache {
 public:
  explicit WindowStateCache(SavedWindowStates loaded = {}) : states_(std::move(loaded)) {}

  // Restores a window from its saved state, or, when it has none (or only the empty one),
  // records a reading of it and shows it. Holds the restore guard and the cache lock
  // throughout. A failed window operation ends the restore there and is thrown.
  void restore(const std::string& label, WindowHandle& window, const MonitorSource& monitors,
               StateFlags flags);

  // The restore of a newly created window: a failure is dropped, and afterwards the cache
  // holds an entry for the label so that the window's events are followed.
  void restore_new_window(const std::string& label, WindowHandle& window,
                          const MonitorSource& monitors, StateFlags flags);

  // Events of a followed window. Failures are dropped; only labels with an entry change.
  void window_resized(const std::string& label, const WindowHandle& window, PhysicalSize size,
                      StateFlags flags);
  void window_moved(const std::string& label, const WindowHandle& window, PhysicalPosition position,
                    StateFlags flags);
  void close_requested(const std::string& label, const WindowHandle& window, StateFlags flags);

  // The window system has placed a restored window; its geometry notifications arrive only
  // now, after the restore has ended. Keeps the window's actual size (not while it is
  // maximised or minimised) and place (not while minimised) without shifting prev_x / prev_y,
  // so the restore's own moves do not change what was saved before. A window found maximised
  // that the restore left normal was maximised since: that counts as a move.
  void window_placed(const std::string& label, const WindowHandle& window, StateFlags flags);

  // Takes a reading of every window that still exists and writes all entries to
  // `folder`/`file_name`, creating the folder. A failed reading or write is thrown, and a
  // failed reading leaves the file untouched.
  void save(const std::filesystem::path& folder, const std::string& file_name,
            const WindowLookup& find_window, StateFlags flags);

  SavedWindowStates snapshot() const;

 private:
  void ensure_entry(const std::string& label);

  mutable std::mutex lock_;
  RestoreGuard restore_guard_;
  SavedWindowStates states_;
};

}  // namespace vaskel
