// The whole-file write of the `fs` facility.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "bridge/scope.h"
#include "files/byte_source.h"
#include "files/path_scope.h"

namespace vaskel {

struct WriteFileRequest {
  std::optional<std::string> path_field;     // percent-encoded target path or file URL
  std::optional<std::string> options_field;  // JSON write options, often absent or "undefined"
  std::string content_type;                  // of the body
  ByteSource& body;                          // read once, as the write goes
  ScopeSet global_scope;
  std::optional<ScopeSet> command_scope;
};

// Checks the target path against the request's scope and `path_scope`, then replaces (or
// appends to) the file with the body's bytes. No parent folder is created and nothing is
// flushed beyond the close. Throws FileCommandError with the page's text on any failure (and
// passes on what the body throws); a refused request changes nothing, and a file that the
// write created is removed again when the write fails part-way.
// Raw bytes go to the file as they are read, so a large body is never held whole; the file is
// opened only once the first piece of it has been read.
void write_file(const WriteFileRequest& request, const PathScope& path_scope);

}  // namespace vaskel
