#include "files/file_writer.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_command_error.h"

namespace vaskel {
namespace {

int open_flags(const WriteOptions& options, bool follow_final_link) {
  // O_NONBLOCK keeps a FIFO without a reader from blocking the worker; it is cleared again
  // right after the open and means nothing for regular files.
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (options.create_new)
    flags |= O_CREAT | O_EXCL;
  else if (options.create)
    flags |= O_CREAT;
  flags |= options.append ? O_APPEND : O_TRUNC;
  if (!follow_final_link) flags |= O_NOFOLLOW;
  return flags;
}

[[noreturn]] void fail_open(const std::string& path, int error) {
  throw FileCommandError("failed to open file at path: " + path +
                         " with error: " + system_error_text(error));
}

int open_retrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::string system_error_text(int error) { return g_strerror(error); }

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), created_(other.created_) {
  other.fd_ = -1;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OpenFile::fail_write(int error) const {
  throw FileCommandError("failed to write bytes to file at path: " + path_ +
                         " with error: " + system_error_text(error));
}

void OpenFile::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail_write(errno);
    }
    if (written == 0) fail_write(EIO);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void OpenFile::close() {
  const int fd = fd_;
  fd_ = -1;
  // After EINTR Linux has closed the descriptor already; retrying could close another one.
  if (::close(fd) != 0 && errno != EINTR) fail_write(errno);
}

void OpenFile::discard_if_created() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (created_) ::unlink(path_.c_str());
  created_ = false;
}

OpenFile open_for_write(const std::string& path, const WriteOptions& options,
                        bool follow_final_link) {
  const int flags = open_flags(options, follow_final_link);
  // An exclusive create first tells whether this open makes the file; when the file is there
  // already, the ordinary open follows.
  const bool may_create = (flags & O_CREAT) != 0;
  bool created = may_create;
  int fd = may_create ? open_retrying(path, flags | O_EXCL, options.mode) : -1;
  if (fd < 0 && (!may_create || (errno == EEXIST && !options.create_new))) {
    created = false;
    fd = open_retrying(path, flags, options.mode);
  }
  if (fd < 0) fail_open(path, errno);
  OpenFile file(fd, path, created);
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) fail_open(path, errno);
  return file;
}

}  // namespace vaskel
