// The run-time path scope: the places the page may write, grown by the folders and files the
// user picks in dialogs during this run. It never shrinks and is never saved.
#pragma once

#include <string>
#include <vector>

#include "files/pattern_set.h"

namespace vaskel {

class PathScope {
 public:
  // Allows `folder` itself and its direct children, or with `recursive` everything below it;
  // the same again for the folder's canonical form when that differs.
  void allow_folder(const std::string& folder, bool recursive);
  // Allows exactly `file` (and its canonical form when that differs).
  void allow_file(const std::string& file);
  // Forbids whatever `pattern` matches, whatever is allowed.
  void forbid_pattern(std::string pattern);

  // Match an already resolved path (see resolve_for_scope_match) against the patterns.
  bool is_allowed(const std::string& path) const;
  bool is_forbidden(const std::string& path) const;

  std::vector<std::string> allowed_patterns() const;

 private:
  // The lexical form of `path` and, when it differs, its canonical form.
  static std::vector<std::string> forms_of(const std::string& path);

  PatternSet allowed_;
  PatternSet forbidden_;
};

}  // namespace vaskel
