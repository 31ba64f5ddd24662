#include "files/output_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/file_command_error.h"
#include "files/file_replacement.h"
#include "files/file_writer.h"
#include "files/unique_fd.h"

namespace vaskel {
namespace {

// A pipe or a device, written in place.
class StreamOutput final : public OutputFile {
 public:
  explicit StreamOutput(OpenFile file) : file_(std::move(file)) {}
  void write_all(std::span<const std::uint8_t> bytes) override { file_.write_all(bytes); }
  void finish() override { file_.close(); }

 private:
  OpenFile file_;
};

int open_retrying(int folder, const char* name, int flags) {
  int fd;
  do {
    fd = ::openat(folder, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::unique_ptr<OutputFile> open_stream(int folder, const char* name, const std::string& path,
                                        const WriteOptions& options) {
  // O_NONBLOCK keeps a pipe without a reader from blocking the worker; it is cleared again
  // right after the open.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW |
                    (options.append ? O_APPEND : O_TRUNC);
  const int fd = open_retrying(folder, name, flags);
  if (fd < 0) fail_open(path, errno);
  OpenFile file(fd, path);
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) fail_open(path, errno);
  return std::make_unique<StreamOutput>(std::move(file));
}

}  // namespace

std::unique_ptr<OutputFile> open_output(const OutputTarget& target, const WriteOptions& options) {
  g_autofree char* folder_path = g_path_get_dirname(target.destination.c_str());
  g_autofree char* name = g_path_get_basename(target.destination.c_str());
  UniqueFd folder(open_retrying(AT_FDCWD, folder_path, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) fail_open(target.path, errno);
  // The folder must be the one the check approved: not another one that took its name since.
  if (folder_identity(folder.get()) != target.folder)
    throw FileCommandError("forbidden path: " + target.path);

  struct stat existing;
  const bool exists = fstatat(folder.get(), name, &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) fail_open(target.path, errno);
  if (exists && S_ISDIR(existing.st_mode)) fail_open(target.path, EISDIR);
  if (exists && options.create_new) fail_open(target.path, EEXIST);
  if (!exists && !options.create && !options.create_new) fail_open(target.path, ENOENT);
  // A link here appeared after the check: it is replaced, never followed.
  const bool has_content = exists && (S_ISREG(existing.st_mode) || S_ISLNK(existing.st_mode));
  if (exists && !has_content) return open_stream(folder.get(), name, target.path, options);
  return FileReplacement::start(std::move(folder), name, target.path, options,
                                exists && S_ISREG(existing.st_mode)
                                    ? std::optional<struct stat>(existing)
                                    : std::nullopt);
}

}  // namespace vaskel
