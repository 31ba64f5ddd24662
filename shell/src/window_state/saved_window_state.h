// The remembered geometry and condition of one window, in physical pixels.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vaskel {

struct SavedWindowState {
  std::uint32_t width = 0;   // inner width
  std::uint32_t height = 0;  // inner height
  std::int32_t x = 0;        // outer left edge
  std::int32_t y = 0;        // outer top edge
  std::int32_t prev_x = 0;   // left edge before the last move (before maximising, when maximised)
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  // The state with every number 0 that a window restore treats as "nothing saved".
  static SavedWindowState empty() { return {}; }
  bool is_empty() const { return *this == empty(); }

  bool operator==(const SavedWindowState&) const = default;
};

// Saved states by window label.
using SavedWindowStates = std::map<std::string, SavedWindowState>;

}  // namespace vaskel
