#include "files/path_scope.h"

#include "text/glob.h"
#include "files/path_forms.h"

namespace vaskel {

std::vector<std::string> PathScope::forms_of(const std::string& path) {
  std::vector<std::string> forms{normalize_path(path)};
  if (auto canonical = canonical_path(forms.front()); canonical && *canonical != forms.front())
    forms.push_back(std::move(*canonical));
  return forms;
}

void PathScope::allow_folder(const std::string& folder, bool recursive) {
  for (const auto& form : forms_of(folder)) {
    std::string pattern = escape_glob(form);
    allowed_.add(pattern);
    if (pattern.back() != '/') pattern += '/';
    allowed_.add(pattern + (recursive ? "**" : "*"));
  }
}

void PathScope::allow_file(const std::string& file) {
  for (const auto& form : forms_of(file)) allowed_.add(escape_glob(form));
}

void PathScope::forbid_pattern(std::string pattern) { forbidden_.add(std::move(pattern)); }

bool PathScope::is_allowed(const std::string& path) const { return allowed_.matches(path); }

bool PathScope::is_forbidden(const std::string& path) const { return forbidden_.matches(path); }

std::vector<std::string> PathScope::allowed_patterns() const { return allowed_.patterns(); }

}  // namespace vaskel
