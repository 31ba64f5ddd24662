// Opening, filling and closing the file of a write, with the page's failure texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/write_options.h"

namespace vaskel {

// An open file descriptor, closed when dropped unless closed explicitly.
class OpenFile {
 public:
  OpenFile(int fd, std::string path, bool created = false)
      : fd_(fd), path_(std::move(path)), created_(created) {}
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&&) = delete;
  OpenFile(const OpenFile&) = delete;
  ~OpenFile();

  int fd() const { return fd_; }
  // Whether the open made the file: it did not exist before.
  bool created() const { return created_; }

  // Writes all of `bytes`, resuming after partial writes and interruptions. Throws
  // FileCommandError("failed to write bytes to file at path: <path> with error: <text>").
  void write_all(std::span<const std::uint8_t> bytes);
  // Closes the file; a failure of the close (data the system could not store) throws the
  // same text as a failed write.
  void close();
  // After a failed write: closes the file and, when the open made it, removes it again, so
  // that no half-written new file is left behind. A file that existed before stays as far as
  // the write got.
  void discard_if_created();

 private:
  [[noreturn]] void fail_write(int error) const;

  int fd_;
  std::string path_;
  bool created_;
};

// Opens `path` for writing as `options` say (new files get `options.mode` less the
// file-creation mask) and tells whether it made the file. Unless `follow_final_link`, a symbolic link at the final component is
// not followed and the open fails. Throws
// FileCommandError("failed to open file at path: <path> with error: <text>").
OpenFile open_for_write(const std::string& path, const WriteOptions& options,
                        bool follow_final_link);

// The system's text for an error number, as the failure texts carry it.
std::string system_error_text(int error);

}  // namespace vaskel
