/*
 * Implements FileReplacement. start claims a fresh hidden temporary beside the target with O_EXCL
 * and may copy the old content into it; write_all adds the new bytes; finish flushes, closes and
 * renames the temporary over the name. The destructor unlinks the temporary unless finish
 * completed, so a throw anywhere between start and the rename leaves the name as it was.
 */
#include "files/file_replacement.h"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vaskel {
namespace {

constexpr std::size_t kLongestFileName = 255;
constexpr int kTemporaryNameTries = 100;

std::string random_suffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix = ".";
  // The upper bound is exclusive and sizeof counts the closing NUL, so sizeof - 1 draws only from
  // the 62 letters and digits. The suffix is "." plus six of them: 7 bytes.
  for (int i = 0; i < 6; ++i) suffix += kLetters[g_random_int_range(0, sizeof kLetters - 1)];
  return suffix;
}

int open_retrying(int folder, const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::string temporary_name_for(const std::string& name, const std::string& suffix) {
  // The room is 255 bytes less the leading dot and the suffix. With a 7-byte suffix at most 247
  // bytes of the name are kept: 1 + 247 + 7 = 255.
  std::size_t keep = std::min(name.size(), kLongestFileName - 1 - suffix.size());
  // Back up over continuation bytes so that no character is cut in two.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  return "." + name.substr(0, keep) + suffix;
}

std::unique_ptr<FileReplacement> FileReplacement::start(UniqueFd folder, std::string name,
                                                        std::string path,
                                                        const WriteOptions& options,
                                                        const std::optional<struct stat>& existing) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  std::string temporary;
  int fd = -1;
  // EEXIST means the random name is taken, so another suffix is tried. Any other error stops at
  // once. After 100 collisions, the last EEXIST is reported against the page's path.
  for (int attempt = 0; fd < 0 && attempt < kTemporaryNameTries; ++attempt) {
    temporary = temporary_name_for(name, random_suffix());
    fd = open_retrying(folder.get(), temporary, kFlags, options.mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) fail_open(path, errno);
  std::unique_ptr<FileReplacement> replacement(
      new FileReplacement(std::move(folder), std::move(name), std::move(temporary),
                          OpenFile(fd, std::move(path)), options.create_new));
  // The replacement already owns the temporary here, so a throw from fchmod or from the copy
  // unlinks it through the destructor.
  if (existing) {
    // As a file truncated in place would: its permission bits stay (set-id bits go, as any
    // write by its owner clears them).
    if (fchmod(fd, existing->st_mode & 0777) != 0) replacement->file_.fail_write(errno);
    if (options.append) replacement->copy_existing_content();
  }
  return replacement;
}

FileReplacement::FileReplacement(UniqueFd folder, std::string name, std::string temporary,
                                 OpenFile file, bool keep_existing)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      temporary_(std::move(temporary)),
      file_(std::move(file)),
      keep_existing_(keep_existing) {}

FileReplacement::~FileReplacement() {
  if (!finished_) ::unlinkat(folder_.get(), temporary_.c_str(), 0);
}

void FileReplacement::copy_existing_content() {
  // The old file is reopened by name without following a link and read from its start in 1 MiB
  // chunks. This happens before any new bytes, so they land after it.
  UniqueFd old(open_retrying(folder_.get(), name_, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!old) file_.fail_write(errno);
  std::vector<std::uint8_t> chunk(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(old.get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) file_.fail_write(errno);
    if (got == 0) return;
    file_.write_all({chunk.data(), static_cast<std::size_t>(got)});
  }
}

void FileReplacement::write_all(std::span<const std::uint8_t> bytes) { file_.write_all(bytes); }

void FileReplacement::finish() {
  file_.sync();
  file_.close();
  // With keep_existing, a file that took the name after open_output checked makes the rename fail
  // with EEXIST. That is reported as an open failure, like createNew. finished_ is set only after
  // a successful rename, so a failed one still removes the temporary.
  const unsigned flags = keep_existing_ ? RENAME_NOREPLACE : 0;
  if (::renameat2(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str(), flags) != 0) {
    const int error = errno;
    if (error == EEXIST) fail_open(file_.path(), error);
    file_.fail_write(error);
  }
  finished_ = true;
}

}  // namespace vaskel
