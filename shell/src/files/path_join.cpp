/*
 * Joins path texts by gluing them with '/' and leaving the shared normaliser to drop extra
 * separators and settle "." and "..".
 */
#include "files/path_join.h"

#include <string_view>

#include "text/path_normalizing.h"

namespace vaskel {
namespace {

bool ends_with_separator(std::string_view text) {
  return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

std::string concatenate_with_separators(const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& path : paths) {
    joined += path;
    // Each element ends with a separator so the next starts a new component: {"a", "b/"} gives
    // "a/b/", which normalises to "a/b".
    if (!ends_with_separator(path)) joined += '/';
  }
  return joined;
}

}  // namespace

std::string path_join(const std::vector<std::string>& paths) {
  return normal_path_text(concatenate_with_separators(paths), UnmatchedParent::kDropped);
}

}  // namespace vaskel
