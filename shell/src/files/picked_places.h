// Where the user's picks lie on disk: the picked folders (with or without everything below
// them) and the picked files, by folder identity. Letter case plays no part here: a folder
// whose name differs from a picked one only in case is another folder. Behind a lock of its
// own, safe to grow and test from any thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "files/folder_identity.h"

namespace vaskel {

class PickedPlaces {
 public:
  void add_folder(FolderIdentity folder, bool recursive);
  // A picked file: the name `name` in the folder `folder`.
  void add_file(FolderIdentity folder, std::string name);

  bool is_picked_folder(FolderIdentity folder) const;
  bool is_picked_with_everything_below(FolderIdentity folder) const;
  bool is_picked_file(FolderIdentity folder, std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  std::set<FolderIdentity> folders_;
  std::set<FolderIdentity> recursive_folders_;
  std::set<std::pair<FolderIdentity, std::string>> files_;
};

}  // namespace vaskel
