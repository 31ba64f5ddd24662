// The whole-file write of the `fs` facility.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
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
  // Requested when the application closes: a write under way stops and leaves the file as
  // it was.
  std::stop_token stop = {};
};

// Checks the target path against the request's scope and `path_scope`, then replaces (or
// appends to) the file with the body's bytes. No parent folder is created. Throws
// FileCommandError with the page's text on any failure (and passes on what the body throws).
// The file is never seen cut short: the bytes go to a hidden temporary file beside it that is
// flushed to disk and renamed over it once complete, so after any failure, close or crash
// the file holds its old content or the new, or is absent (see open_output).
// Raw bytes go to the file as they are read, so a large body is never held whole; the file is
// opened only once the first piece of it has been read.
void write_file(const WriteFileRequest& request, const PathScope& path_scope);

}  // namespace vaskel
