// A fresh folder under the system's temporary folder, removed with its content afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vaskel::testing {

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the trailing XXXXXX in place with a unique name and creates the folder,
    // so the pattern must be a writable buffer, and its final text becomes the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "winstate-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // Owner permissions are added back first so that content a test made unreadable or unwritable
    // can still be removed. Errors are collected rather than thrown, since this runs in a
    // destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

}  // namespace vaskel::testing
