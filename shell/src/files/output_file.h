// The file that a write fills, opened in the folder that the path check approved.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "files/folder_identity.h"
#include "files/write_options.h"

namespace vaskel {

struct OutputTarget {
  std::string path;                      // as the page named it, for the failure texts
  std::string destination;               // the resolved path to write (PathCheck::destination)
  std::optional<FolderIdentity> folder;  // the folder the check saw there (PathCheck::folder)
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Throws FileCommandError("failed to write bytes to file at path: <path> with error: ...").
  virtual void write_all(std::span<const std::uint8_t> bytes) = 0;
  // Makes the bytes written the file's content; throws as write_all does. An output dropped
  // before it finished leaves a regular file as it was, or absent.
  virtual void finish() = 0;
};

// Opens the destination's folder and refuses it with "forbidden path: <path>" unless it is
// the folder that the check saw. A regular file, or a name with nothing there, gets its new
// content through a hidden temporary file (see FileReplacement); a pipe or a device has no
// content to replace and is written in place. Failures to open throw FileCommandError(
// "failed to open file at path: <path> with error: <text>"), also for a folder in the way,
// a missing file with `create` off, or an existing one with `createNew` on.
std::unique_ptr<OutputFile> open_output(const OutputTarget& target, const WriteOptions& options);

}  // namespace vaskel
