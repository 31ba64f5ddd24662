// The target path of a file write, read from the request's `path` field.
#pragma once

#include <optional>
#include <string>

namespace vaskel {

// Percent-decodes `path_field` and takes it as a path, or as a file URL naming a local path
// (no host, or localhost). Throws FileCommandError with the page's text when the field is
// missing, not UTF-8, a URL that names no local path, or a path with a ".." component.
std::string write_target_path(const std::optional<std::string>& path_field);

}  // namespace vaskel
