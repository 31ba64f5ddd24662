/*
 * Splits the path at each "/" into a stack of names where ".." pops the last real name, then joins
 * the stack with single slashes after a leading "/" for absolute paths. The root's "/" gets no
 * extra separator.
 */
#include "text/path_normalizing.h"

#include <vector>

namespace vaskel {

std::string normal_path_text(std::string_view path, UnmatchedParent unmatched) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> names;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    // For the relative "a/../../b": "a" is pushed and the first ".." pops it. The second ".."
    // finds nothing to take back and is pushed under kKept, giving "../b", or dropped under
    // kDropped, giving "b".
    if (segment != "..")
      names.push_back(segment);
    else if (!names.empty() && names.back() != "..")
      names.pop_back();
    else if (!absolute && unmatched == UnmatchedParent::kKept)
      names.push_back(segment);
  }
  std::string normal = absolute ? "/" : "";
  for (const auto& name : names) {
    if (!normal.empty() && normal.back() != '/') normal += '/';
    normal += name;
  }
  return normal.empty() ? "." : normal;
}

}  // namespace vaskel
