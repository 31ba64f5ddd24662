// Turns the window system's configure notifications, which arrive for moves, resizes and
// restacking alike, into "moved" and "resized" events that happen only on a real change.
// A repeated notification at the same place must not count as a move: it would shift the
// saved place into prev_x / prev_y and lose where a maximised window stood before.
#pragma once

#include <optional>

#include "window_state/window_handle.h"

namespace vaskel {

struct GeometryChanges {
  // The first notification: the window system has just placed the window, as the restore
  // (or the system itself) asked. It is the baseline, not a move or a resize.
  bool placed = false;
  std::optional<PhysicalSize> resized;
  std::optional<PhysicalPosition> moved;
};

class ConfigureTracker {
 public:
  GeometryChanges observe(PhysicalSize size, PhysicalPosition position);

 private:
  std::optional<PhysicalSize> last_size_;
  std::optional<PhysicalPosition> last_position_;
};

}  // namespace vaskel
