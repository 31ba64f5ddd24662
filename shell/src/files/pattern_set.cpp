/*
 * Stores glob patterns in an ordered set under one mutex, so duplicates collapse and every call
 * sees the whole set at one moment.
 */
#include "files/pattern_set.h"

#include <algorithm>

#include "text/glob.h"

namespace vaskel {

void PatternSet::add(std::string pattern) {
  std::lock_guard lock(mutex_);
  patterns_.insert(std::move(pattern));
}

bool PatternSet::matches(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const std::string& pattern) { return path_matches_glob(pattern, path); });
}

std::vector<std::string> PatternSet::patterns() const {
  std::lock_guard lock(mutex_);
  // Returns a sorted copy taken under the lock, which stays usable while the set keeps growing.
  return {patterns_.begin(), patterns_.end()};
}

}  // namespace vaskel
