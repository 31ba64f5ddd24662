/*
 * Grows the run-time scope. Each pick adds escaped glob patterns for the lexical form of the path
 * and, when it differs, its canonical form, and records the folder's identity on disk in picked_.
 * Patterns and identities are tested by separate methods, so a check resolves the path first and
 * then consults both.
 */
#include "files/path_scope.h"

#include <glib.h>

#include "files/path_forms.h"
#include "text/glob.h"

namespace vaskel {

std::vector<std::string> PathScope::forms_of(const std::string& path) {
  std::vector<std::string> forms{normalize_path(path)};
  // The canonical form is taken from the lexical one and added only when different, so front() is
  // always the lexical form and back() the most resolved one.
  if (auto canonical = canonical_path(forms.front()); canonical && *canonical != forms.front())
    forms.push_back(std::move(*canonical));
  return forms;
}

void PathScope::allow_folder(const std::string& folder, bool recursive) {
  if (auto identity = folder_identity(folder)) picked_.add_folder(*identity, recursive);
  for (const auto& form : forms_of(folder)) {
    // Escaping keeps glob characters in a folder's name from acting as wildcards.
    std::string pattern = escape_glob(form);
    allowed_.add(pattern);
    if (pattern.back() != '/') pattern += '/';
    // The bare pattern allows the folder itself, "*" its direct children and "**" everything below
    // it.
    allowed_.add(pattern + (recursive ? "**" : "*"));
  }
}

void PathScope::allow_file(const std::string& file) {
  const auto forms = forms_of(file);
  // The canonical form names the file itself, not a link to it.
  const std::string& real = forms.back();
  g_autofree char* parent = g_path_get_dirname(real.c_str());
  g_autofree char* name = g_path_get_basename(real.c_str());
  // When the parent folder cannot be identified the file is allowed by pattern only, and
  // is_picked_place never finds it.
  if (auto identity = folder_identity(parent)) picked_.add_file(*identity, name);
  for (const auto& form : forms) allowed_.add(escape_glob(form));
}

void PathScope::forbid_pattern(std::string pattern) { forbidden_.add(std::move(pattern)); }

bool PathScope::is_allowed(const std::string& path) const { return allowed_.matches(path); }

bool PathScope::is_forbidden(const std::string& path) const { return forbidden_.matches(path); }

bool PathScope::is_picked_place(const std::string& path, FolderIdentity parent) const {
  if (picked_.is_picked_folder(parent)) return true;
  g_autofree char* name = g_path_get_basename(path.c_str());
  if (picked_.is_picked_file(parent, name)) return true;
  if (auto itself = folder_identity(path); itself && picked_.is_picked_folder(*itself)) return true;
  // Walks up one folder at a time; the dirname of "/" is "/", which ends the loop, so "/a/b" tests
  // "/a" and then "/".
  for (std::string folder = path;;) {
    g_autofree char* up = g_path_get_dirname(folder.c_str());
    if (folder == up) return false;
    folder = up;
    if (auto above = folder_identity(folder); above && picked_.is_picked_with_everything_below(*above))
      return true;
  }
}

std::vector<std::string> PathScope::allowed_patterns() const { return allowed_.patterns(); }

}  // namespace vaskel
