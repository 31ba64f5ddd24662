// A set of glob patterns behind a lock of its own, safe to grow and test from any thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vaskel {

class PatternSet {
 public:
  void add(std::string pattern);
  // Whether any pattern of the set matches `path` (see path_matches_glob).
  bool matches(const std::string& path) const;
  std::vector<std::string> patterns() const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> patterns_;
};

}  // namespace vaskel
