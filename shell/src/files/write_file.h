// The whole-file write of the `fs` facility.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "bridge/scope.h"
#include "files/path_scope.h"

namespace vaskel {

struct WriteFileRequest {
  std::optional<std::string> path_field;     // percent-encoded target path or file URL
  std::optional<std::string> options_field;  // JSON write options, often absent or "undefined"
  std::string content_type;                  // of the body
  std::span<const std::uint8_t> body;        // borrowed: the caller keeps it alive
  ScopeSet global_scope;
  std::optional<ScopeSet> command_scope;
};

// Checks the target path against the request's scope and `path_scope`, then replaces (or
// appends to) the file with the body's bytes. No parent folder is created and nothing is
// flushed beyond the close. Throws FileCommandError with the page's text on any failure; a
// refused request changes nothing.
void write_file(const WriteFileRequest& request, const PathScope& path_scope);

}  // namespace vaskel
