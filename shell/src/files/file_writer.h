// An open file that takes bytes, and the page's texts for the failures of opening and writing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vaskel {

// An open file descriptor, closed when dropped unless closed explicitly. `path` is the path
// the page named, for the failure texts.
class OpenFile {
 public:
  OpenFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&&) = delete;
  OpenFile(const OpenFile&) = delete;
  ~OpenFile();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Writes all of `bytes`, resuming after partial writes and interruptions. Throws
  // FileCommandError("failed to write bytes to file at path: <path> with error: <text>").
  void write_all(std::span<const std::uint8_t> bytes);
  // Flushes what was written to the disk; a failure throws the same text as a failed write.
  void sync();
  // Closes the file; a failure of the close (data the system could not store) throws the
  // same text as a failed write.
  void close();

  // Throws the text of a failed write with the system's text for `error`.
  [[noreturn]] void fail_write(int error) const;

 private:
  int fd_;
  std::string path_;
};

// Throws FileCommandError("failed to open file at path: <path> with error: <text>").
[[noreturn]] void fail_open(const std::string& path, int error);

// The system's text for an error number, as the failure texts carry it.
std::string system_error_text(int error);

}  // namespace vaskel
