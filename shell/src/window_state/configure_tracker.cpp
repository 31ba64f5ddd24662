/*
 * Compares each notification with the previous one. The first only sets the baseline, and later
 * ones report just the parts that differ.
 */
#include "window_state/configure_tracker.h"

namespace vaskel {

GeometryChanges ConfigureTracker::observe(PhysicalSize size, PhysicalPosition position) {
  GeometryChanges changes;
  if (!last_size_) {
    changes.placed = true;
  } else {
    if (last_size_ != size) changes.resized = size;
    if (last_position_ != position) changes.moved = position;
  }
  last_size_ = size;
  last_position_ = position;
  return changes;
}

}  // namespace vaskel
