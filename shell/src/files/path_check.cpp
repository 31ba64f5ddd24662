#include "files/path_check.h"

#include <glib.h>
#include <sys/stat.h>

#include "files/path_forms.h"

namespace vaskel {
namespace {

bool exists_without_following(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool is_symlink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The target of the link at `path`, taken relative to the link's folder when it is relative.
std::optional<std::string> link_target(const std::string& path) {
  g_autofree char* target = g_file_read_link(path.c_str(), nullptr);
  if (!target) return std::nullopt;
  if (g_path_is_absolute(target)) return std::string(target);
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  g_autofree char* joined = g_build_filename(folder, target, nullptr);
  return std::string(joined);
}

std::optional<std::string> form_of_missing_path(const std::string& path) {
  g_autofree char* parent = g_path_get_dirname(path.c_str());
  if (!exists_without_following(parent)) return normalize_path(path);
  auto canonical_parent = canonical_path(parent);
  if (!canonical_parent) return std::nullopt;
  g_autofree char* name = g_path_get_basename(path.c_str());
  g_autofree char* joined = g_build_filename(canonical_parent->c_str(), name, nullptr);
  return std::string(joined);
}

}  // namespace

ScopeMatchPath resolve_for_scope_match(const std::string& path) {
  ScopeMatchPath match;
  std::string target = path;
  if (is_symlink(path)) {
    auto read = link_target(path);
    if (!read) return match;
    target = std::move(*read);
  }
  match.form =
      exists_without_following(target) ? canonical_path(target) : form_of_missing_path(target);
  return match;
}

PathCheck check_write_path(const std::string& path, const RequestScope& request_scope,
                           const PathScope& path_scope) {
  if (path.find('\0') != std::string::npos) return {};
  const ScopeMatchPath match = resolve_for_scope_match(path);
  if (!match.form) return {};
  const std::string& form = *match.form;
  if (request_scope.is_forbidden(form) || path_scope.is_forbidden(form)) return {};
  g_autofree char* parent = g_path_get_dirname(form.c_str());
  const auto folder = folder_identity(parent);
  // Without a folder there is nothing to compare, and nothing can be written there either:
  // the write fails to open the folder, or refuses one that has appeared since.
  const bool allowed =
      request_scope.is_allowed(form) ||
      (path_scope.is_allowed(form) && (!folder || path_scope.is_picked_place(form, *folder)));
  if (!allowed) return {};
  return {.allowed = true, .destination = form, .folder = folder};
}

}  // namespace vaskel
