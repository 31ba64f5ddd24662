/*
 * Builds the two forms of a path: a lexical one made by GLib without touching the disk, and one
 * resolved by the C library.
 */
#include "files/path_forms.h"

#include <glib.h>

#include <climits>
#include <cstdlib>

namespace vaskel {

std::string normalize_path(const std::string& path) {
  g_autofree char* normal = g_canonicalize_filename(path.c_str(), nullptr);
  return normal;
}

std::optional<std::string> canonical_path(const std::string& path) {
  // realpath with a null buffer allocates its answer, which g_autofree releases; a null result
  // means the path cannot be resolved.
  g_autofree char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  return std::string(resolved);
}

}  // namespace vaskel
