/*
 * Reads device and inode through stat, following links, or through fstat. Either answers nothing
 * when the call fails or the object is not a directory.
 */
#include "files/folder_identity.h"

#include <sys/stat.h>

namespace vaskel {
namespace {

std::optional<FolderIdentity> identity_of(const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderIdentity{.device = info.st_dev, .inode = info.st_ino};
}

}  // namespace

std::optional<FolderIdentity> folder_identity(const std::string& path) {
  struct stat info;
  // A path with an embedded NUL would be cut short by c_str, so it is refused rather than naming
  // another folder.
  if (path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_of(info);
}

std::optional<FolderIdentity> folder_identity(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return std::nullopt;
  return identity_of(info);
}

}  // namespace vaskel
