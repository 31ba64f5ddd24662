// A file's whole new content, written under a hidden temporary name in the same folder
// (".<name>.XXXXXX"), flushed to disk and then renamed over the name. Until that rename the
// name keeps its old content, or stays absent; a failure removes the temporary again, and a
// crash can leave only the hidden temporary, never a file cut short under the name.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "files/file_writer.h"
#include "files/output_file.h"
#include "files/unique_fd.h"
#include "files/write_options.h"

namespace vaskel {

class FileReplacement final : public OutputFile {
 public:
  // Creates the temporary in `folder` (an open folder, O_PATH is enough) for the file `name`.
  // A new file gets `options.mode` less the file-creation mask; a replaced one (`existing`,
  // a regular file) keeps its permission bits, and with `options.append` its old bytes come
  // first. Throws the open-failure text for `path` when the temporary cannot be made.
  static std::unique_ptr<FileReplacement> start(UniqueFd folder, std::string name,
                                                std::string path, const WriteOptions& options,
                                                const std::optional<struct stat>& existing);
  ~FileReplacement() override;

  void write_all(std::span<const std::uint8_t> bytes) override;
  // Flushes the temporary to disk and renames it over the name (with `createNew`, only when
  // the name is still free).
  void finish() override;

 private:
  FileReplacement(UniqueFd folder, std::string name, std::string temporary, OpenFile file,
                  bool keep_existing);
  void copy_existing_content();

  UniqueFd folder_;
  std::string name_;
  std::string temporary_;
  OpenFile file_;
  bool keep_existing_;  // never rename over a file that is there (`createNew`)
  bool finished_ = false;
};

// The hidden temporary name for `name`, ending in `suffix`: a leading "." and as much of the
// name as leaves room in a file name of 255 bytes, cut between whole UTF-8 characters.
std::string temporary_name_for(const std::string& name, const std::string& suffix);

}  // namespace vaskel
