#include "files/path_join.h"

#include <string_view>

namespace vaskel {
namespace {

bool ends_with_separator(std::string_view text) {
  return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

std::string concatenate_with_separators(const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& path : paths) {
    joined += path;
    if (!ends_with_separator(path)) joined += '/';
  }
  return joined;
}

// Builds the answer component by component; remembers where each name starts so that ".."
// can take back exactly the last one.
class PathBuilder {
 public:
  void add_root() { text_ += '/'; }

  void add_name(std::string_view name) {
    name_starts_.push_back(text_.size());
    if (!text_.empty() && !ends_with_separator(text_)) text_ += '/';
    text_ += name;
  }

  void remove_last_name() {
    if (name_starts_.empty()) return;
    text_.resize(name_starts_.back());
    name_starts_.pop_back();
  }

  std::string finish() && { return text_.empty() ? std::string(".") : std::move(text_); }

 private:
  std::string text_;
  std::vector<std::size_t> name_starts_;
};

}  // namespace

std::string path_join(const std::vector<std::string>& paths) {
  const std::string joined = concatenate_with_separators(paths);
  PathBuilder builder;
  std::string_view rest = joined;
  if (!rest.empty() && rest.front() == '/') builder.add_root();
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..")
      builder.remove_last_name();
    else
      builder.add_name(segment);
  }
  return std::move(builder).finish();
}

}  // namespace vaskel
