// Which folder on disk a path leads to, told apart as the file system tells folders apart: by
// device and inode. Two spellings of one folder (through a link, or in another letter case on
// a disk that ignores case) have one identity; two folders whose names differ only in case
// have two.
#pragma once

#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>

namespace vaskel {

struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  auto operator<=>(const FolderIdentity&) const = default;
};

// The identity of the folder at `path` (links followed), or nothing when there is no folder
// there or it cannot be reached.
std::optional<FolderIdentity> folder_identity(const std::string& path);

// The identity of the open folder `fd`, or nothing when it is not a folder.
std::optional<FolderIdentity> folder_identity(int fd);

}  // namespace vaskel
