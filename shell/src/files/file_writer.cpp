/*
 * Builds the page's failure texts and implements OpenFile, a move-only descriptor holder whose
 * write, sync and close failures all throw the write text.
 */
#include "files/file_writer.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_command_error.h"

namespace vaskel {

std::string system_error_text(int error) { return g_strerror(error); }

void fail_open(const std::string& path, int error) {
  throw FileCommandError("failed to open file at path: " + path +
                         " with error: " + system_error_text(error));
}

// The moved-from object gets -1, so its destructor closes nothing.
OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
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
    // A short write leaves the rest for the next turn. A write of 0 would loop forever, so it is
    // reported as EIO.
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail_write(errno);
    }
    if (written == 0) fail_write(EIO);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void OpenFile::sync() {
  if (::fsync(fd_) != 0) fail_write(errno);
}

void OpenFile::close() {
  // fd_ is cleared first, so the destructor never closes the descriptor a second time, even when
  // this close throws.
  const int fd = fd_;
  fd_ = -1;
  // After EINTR Linux has closed the descriptor already; retrying could close another one.
  if (::close(fd) != 0 && errno != EINTR) fail_write(errno);
}

}  // namespace vaskel
