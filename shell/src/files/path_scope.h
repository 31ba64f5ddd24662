// The run-time path scope: the places the page may write, grown by the folders and files the
// user picks in dialogs during this run. It never shrinks and is never saved.
#pragma once

#include <string>
#include <vector>

#include "files/folder_identity.h"
#include "files/pattern_set.h"
#include "files/picked_places.h"

namespace vaskel {

class PathScope {
 public:
  // Allows `folder` itself and its direct children, or with `recursive` everything below it;
  // the same again for the folder's canonical form when that differs. Also remembers which
  // folder on disk it is (see is_picked_place).
  void allow_folder(const std::string& folder, bool recursive);
  // Allows exactly `file` (and its canonical form when that differs), and remembers the
  // folder on disk that holds it.
  void allow_file(const std::string& file);
  // Forbids whatever `pattern` matches, whatever is allowed.
  void forbid_pattern(std::string pattern);

  // Match an already resolved path (see resolve_for_scope_match) against the patterns.
  bool is_allowed(const std::string& path) const;
  bool is_forbidden(const std::string& path) const;

  // Whether an already resolved `path`, whose parent folder on disk is `parent`, lies where a
  // pick put it on disk: a child of a picked folder, anything below a folder picked with
  // everything in it, a picked folder itself, or a picked file. The patterns compare names
  // without regard to ASCII case; this tells apart two folders whose names differ only so.
  bool is_picked_place(const std::string& path, FolderIdentity parent) const;

  std::vector<std::string> allowed_patterns() const;

 private:
  // The lexical form of `path` and, when it differs, its canonical form.
  static std::vector<std::string> forms_of(const std::string& path);

  PatternSet allowed_;
  PatternSet forbidden_;
  PickedPlaces picked_;
};

}  // namespace vaskel
