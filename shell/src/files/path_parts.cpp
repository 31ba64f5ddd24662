/*
 * Lexical path helpers that normalise, resolve against the current folder and split a path into
 * folder, name and extension, all by scanning the text for '/'.
 */
#include "files/path_parts.h"

#include <glib.h>

#include "files/path_join.h"
#include "text/path_normalizing.h"

namespace vaskel {
namespace {

std::string_view without_trailing_separators(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string current_folder() {
  // GLib allocates the folder text; it is copied into the returned string before g_autofree frees
  // it.
  g_autofree char* folder = g_get_current_dir();
  return folder;
}

}  // namespace

std::string normalize_path_text(std::string_view path) {
  return normal_path_text(path, UnmatchedParent::kKept);
}

std::string resolve_path(const std::vector<std::string>& paths) {
  std::string resolved = current_folder();
  // An absolute element replaces everything built so far, and a relative one is joined on: {"a",
  // "/b", "c"} gives "/b/c".
  for (const auto& path : paths)
    resolved = path_is_absolute(path) ? path : path_join({resolved, path});
  return normalize_path_text(resolved);
}

std::string path_basename(std::string_view path, std::optional<std::string_view> suffix) {
  path = without_trailing_separators(path);
  if (path == "/") return "";
  // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole text is the name.
  std::string_view name = path.substr(path.rfind('/') + 1);
  // The suffix goes only when the name is longer than it: ("a.txt", ".txt") gives "a", while
  // ".txt" stays whole.
  if (suffix && !suffix->empty() && name.size() > suffix->size() && name.ends_with(*suffix))
    name.remove_suffix(suffix->size());
  return std::string(name);
}

std::string path_dirname(std::string_view path) {
  path = without_trailing_separators(path);
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The folder part loses its own trailing separators too; "/a" leaves an empty folder part, which
  // stands for the root.
  const std::string_view folder = without_trailing_separators(path.substr(0, slash));
  return folder.empty() ? "/" : std::string(folder);
}

std::string path_extname(std::string_view path) {
  const std::string name = path_basename(path);
  const auto dot = name.rfind('.');
  // A leading dot marks a hidden name, not an extension, so ".bashrc" gives "".
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

bool path_is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace vaskel
