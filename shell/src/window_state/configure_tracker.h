// Turns the window system's configure notifications, which arrive for moves, resizes and
// restacking alike, into "moved" and "resized" events that happen only on a real change.
// A repeated notification at the same place must not count as a move: it would shift the
// saved place into prev_x / prev_y and lose where a maximised window stood before.
#pragma once

#include <optional>

#include "window_state/window_handle.h"

namespace vaskel {

struct GeometryChanges {
  std::optional<PhysicalSize> resized;
  std::optional<PhysicalPosition> moved;
};

class ConfigureTracker {
 public:
  // The changes since the previous notification; the first one reports both.
  GeometryChanges observe(PhysicalSize size, PhysicalPosition position);

 private:
  std::optional<PhysicalSize> last_size_;
  std::optional<PhysicalPosition> last_position_;
};

}  // namespace vaskel
