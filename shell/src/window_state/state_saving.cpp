// Saving every saved state to the file, with fresh readings of the windows that still exist.
#include "window_state/state_file.h"
#include "window_state/window_reading.h"
#include "window_state/window_state_cache.h"

namespace vaskel {

void WindowStateCache::save(const std::filesystem::path& folder, const std::string& file_name,
                            const WindowLookup& find_window, StateFlags flags) {
  std::lock_guard lock(lock_);
  for (auto& [label, state] : states_) {
    if (auto window = find_window(label)) take_reading(*window, flags, state);
  }
  write_state_file(folder, file_name, states_);
}

}  // namespace vaskel
