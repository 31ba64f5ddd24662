// How a file write opens its file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace vaskel {

struct WriteOptions {
  bool append = false;      // write at the end instead of truncating
  bool create = true;       // create the file when it does not exist
  bool create_new = false;  // fail when the file exists already
  mode_t mode = 0666;       // permission bits of a new file, before the file-creation mask

  bool operator==(const WriteOptions&) const = default;
};

// Reads the request's `options` field: a JSON object with the optional members `append`,
// `create`, `createNew` (booleans) and `mode` (0 to 0o7777). A field that is absent, holds
// anything but printable ASCII, is not JSON or not such an object gives the defaults.
WriteOptions parse_write_options(const std::optional<std::string>& options_field);

}  // namespace vaskel
