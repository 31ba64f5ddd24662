// The glob scope check: fuzzed patterns and paths, and the patterns that picking a folder adds.
// Only reads the file system (the canonical form of a picked folder).
#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/glob.h"
#include "files/path_forms.h"
#include "files/path_scope.h"
#include "fuzz_check.h"

namespace {

bool is_plain_name(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string without_nul(std::string text) {
  std::erase(text, '\0');
  return text;
}

void check_free_patterns(FuzzedDataProvider& input) {
  const std::string pattern = input.ConsumeRandomLengthString(256);
  const std::string path = input.ConsumeRandomLengthString(256);
  const bool matched = vaskel::path_matches_glob(pattern, path);
  vaskel::PathScope scope;
  scope.forbid_pattern(pattern);
  FUZZ_CHECK(scope.is_forbidden(path) == matched);
  FUZZ_CHECK(!scope.is_allowed(path));
  // An escaped text matches exactly itself.
  if (path.find('\0') == std::string::npos)
    FUZZ_CHECK(vaskel::path_matches_glob(vaskel::escape_glob(path), path));
}

void check_picked_folder(FuzzedDataProvider& input) {
  const bool recursive = input.ConsumeBool();
  const std::string folder = "/" + without_nul(input.ConsumeRandomLengthString(128));
  const std::string child = input.ConsumeRandomLengthString(32);
  const std::string grandchild = input.ConsumeRandomLengthString(32);
  vaskel::PathScope scope;
  scope.allow_folder(folder, recursive);
  const std::string normal = vaskel::normalize_path(folder);
  // What a child's path starts with: "/" and POSIX's "//" end with their separator already.
  const std::string base = normal.ends_with('/') ? normal.substr(0, normal.size() - 1) : normal;
  FUZZ_CHECK(scope.is_allowed(normal));
  if (!is_plain_name(child)) return;
  FUZZ_CHECK(scope.is_allowed(base + "/" + child));
  FUZZ_CHECK(!scope.is_allowed(base + "/." + child));
  if (!is_plain_name(grandchild)) return;
  FUZZ_CHECK(scope.is_allowed(base + "/" + child + "/" + grandchild) == recursive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool())
    check_free_patterns(input);
  else
    check_picked_folder(input);
  return 0;
}
