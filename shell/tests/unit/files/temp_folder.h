// A real temporary folder for tests, removed with everything in it when dropped.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace vaskel::testing {

class TempFolder {
 public:
  // mkdtemp replaces the trailing XXXXXX in place inside the string's own writable buffer and
  // creates the folder with owner-only permissions. A failure throws, so root_ is never left
  // holding the unfilled template.
  TempFolder() {
    std::string name_template = (std::filesystem::temp_directory_path() / "vaskel-files-XXXXXX");
    if (!mkdtemp(name_template.data())) throw std::runtime_error("mkdtemp failed");
    root_ = name_template;
  }
  // Errors go into the error_code, so the destructor never throws. A folder that cannot be removed
  // is left behind without notice.
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& root() const { return root_; }
  // Plain concatenation with no normalisation: "a/b" gives root_ + "/a/b", and an absolute
  // argument still gets root_ put in front.
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  std::string make_folder(const std::string& relative) const {
    std::filesystem::create_directories(path(relative));
    return path(relative);
  }

  std::string make_file(const std::string& relative, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file holds
    // the content before the path is returned. Open failures are not reported.
    std::ofstream(path(relative), std::ios::binary) << content;
    return path(relative);
  }

 private:
  std::string root_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat describes a symbolic link itself, so a dangling link still counts as existing.
inline bool exists_without_following(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace vaskel::testing
