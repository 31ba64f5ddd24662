/*
 * Keeps three sets keyed by folder identity, each read or write under one mutex. A folder picked
 * recursively lands in both folder sets, so is_picked_folder holds for it either way. A file is
 * stored as its folder plus its exact name.
 */
#include "files/picked_places.h"

namespace vaskel {

void PickedPlaces::add_folder(FolderIdentity folder, bool recursive) {
  std::lock_guard lock(mutex_);
  folders_.insert(folder);
  if (recursive) recursive_folders_.insert(folder);
}

void PickedPlaces::add_file(FolderIdentity folder, std::string name) {
  std::lock_guard lock(mutex_);
  files_.emplace(folder, std::move(name));
}

bool PickedPlaces::is_picked_folder(FolderIdentity folder) const {
  std::lock_guard lock(mutex_);
  return folders_.contains(folder);
}

bool PickedPlaces::is_picked_with_everything_below(FolderIdentity folder) const {
  std::lock_guard lock(mutex_);
  return recursive_folders_.contains(folder);
}

bool PickedPlaces::is_picked_file(FolderIdentity folder, std::string_view name) const {
  std::lock_guard lock(mutex_);
  // The name is copied to build the lookup pair; the comparison is exact, so letter case counts.
  return files_.contains({folder, std::string(name)});
}

}  // namespace vaskel
