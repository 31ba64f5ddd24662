// The path commands that never consult the file system: join, normalize, basename, dirname,
// extname, is_absolute.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/path_join.h"
#include "files/path_parts.h"
#include "fuzz_check.h"

namespace {

// Each piece between slashes is compared, including the empty ones that doubled, leading or
// trailing slashes produce: "a//b" yields "a", "", "b". When no slash is left, substr takes the
// rest of the text.
bool has_component(std::string_view path, std::string_view name) {
  for (std::size_t start = 0;;) {
    const auto slash = path.find('/', start);
    if (path.substr(start, slash - start) == name) return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

void check_joined(const std::vector<std::string>& paths) {
  const std::string joined = vaskel::path_join(paths);
  FUZZ_CHECK(!joined.empty());
  // "/" and "." are the only results allowed to skip the component checks.
  if (joined != "/" && joined != ".") {
    FUZZ_CHECK(joined.back() != '/');
    FUZZ_CHECK(!has_component(joined, ".") && !has_component(joined, ".."));
    FUZZ_CHECK(joined.find("//") == std::string::npos);
  }
  // A joined path is already normal: joining it alone changes nothing.
  FUZZ_CHECK(vaskel::path_join({joined}) == joined);
}

void check_parts(const std::string& path) {
  const std::string normal = vaskel::normalize_path_text(path);
  FUZZ_CHECK(!normal.empty());
  FUZZ_CHECK(vaskel::normalize_path_text(normal) == normal);
  const std::string base = vaskel::path_basename(path);
  FUZZ_CHECK(base.find('/') == std::string::npos);
  // This call runs with a suffix cut from the path's second half and is checked only for not
  // crashing.
  vaskel::path_basename(path, std::string_view(path).substr(path.size() / 2));
  FUZZ_CHECK(!vaskel::path_dirname(path).empty());
  const std::string extension = vaskel::path_extname(path);
  FUZZ_CHECK(extension.empty() || extension.front() == '.');
  // An empty path is not absolute; any other path is absolute exactly when it starts with '/'.
  FUZZ_CHECK(vaskel::path_is_absolute(path) == (!path.empty() && path.front() == '/'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> paths;
  // At most 16 paths of up to 256 bytes each. Empty input leaves the list empty, and that empty
  // list is still joined.
  while (input.remaining_bytes() > 0 && paths.size() < 16)
    paths.push_back(input.ConsumeRandomLengthString(256));
  check_joined(paths);
  for (const std::string& path : paths) check_parts(path);
  return 0;
}
