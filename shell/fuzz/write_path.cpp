// write_file's handling of its target path: percent-decoding, file URLs, "..", and the check
// against a picked folder. Nothing is ever opened or written.
#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_command_error.h"
#include "files/folder_identity.h"
#include "files/path_check.h"
#include "files/path_scope.h"
#include "files/write_target.h"
#include "fuzz_check.h"

namespace {

// A picked folder with a file, a subfolder, a hidden file, a link to a sibling and a link out,
// beside a folder whose name differs from it only in letter case.
struct PickedFolder {
  std::string path;
  std::string twin;  // the same name in upper case
  vaskel::PathScope scope;

  PickedFolder() {
    g_autofree char* made = g_dir_make_tmp("fuzz-write-path-XXXXXX", nullptr);
    FUZZ_CHECK(made != nullptr);
    path = made;
    g_file_set_contents((path + "/a.png").c_str(), "png", 3, nullptr);
    g_file_set_contents((path + "/.hidden").c_str(), "h", 1, nullptr);
    g_mkdir((path + "/sub").c_str(), 0700);
    FUZZ_CHECK(symlink("a.png", (path + "/same.png").c_str()) == 0);
    FUZZ_CHECK(symlink("/etc/hostname", (path + "/out.png").c_str()) == 0);
    FUZZ_CHECK(symlink("/etc", (path + "/etc").c_str()) == 0);
    g_autofree char* upper = g_ascii_strup(path.c_str(), -1);
    g_autofree char* base = g_path_get_basename(upper);
    g_autofree char* parent = g_path_get_dirname(path.c_str());
    twin = std::string(parent) + "/" + base;
    FUZZ_CHECK(g_mkdir(twin.c_str(), 0700) == 0);
    scope.allow_folder(path, false);
  }
};

bool has_parent_component(std::string_view path) {
  for (std::size_t start = 0;;) {
    const auto slash = path.find('/', start);
    if (path.substr(start, slash - start) == "..") return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

std::string lower(std::string_view text) {
  g_autofree char* down = g_ascii_strdown(text.data(), static_cast<gssize>(text.size()));
  return down;
}

// The target of an allowed write is the picked folder itself or a direct, visible child of it:
// the same folder on disk, not one whose name differs only in letter case.
void check_allowed_target(const std::string& folder, const std::string& path,
                          const vaskel::PathCheck& check) {
  const auto match = vaskel::resolve_for_scope_match(path);
  FUZZ_CHECK(match.form.has_value());
  const std::string& form = *match.form;
  FUZZ_CHECK(check.destination == form);
  const auto picked = vaskel::folder_identity(folder);
  FUZZ_CHECK(picked.has_value());
  if (vaskel::folder_identity(form) == picked) return;
  const auto slash = form.rfind('/');
  FUZZ_CHECK(slash != std::string::npos);
  FUZZ_CHECK(lower(form.substr(0, slash)) == lower(folder));
  // A parent that does not exist cannot be written into (the open fails); one that does is
  // the picked folder on disk.
  FUZZ_CHECK(!check.folder || check.folder == picked);
  FUZZ_CHECK(form.size() > slash + 1 && form[slash + 1] != '.');
}

std::string field_for(FuzzedDataProvider& input, const std::string& folder,
                      const std::string& twin) {
  const std::string rest = input.ConsumeRandomLengthString(1024);
  switch (input.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
      return folder + "/" + rest;
    case 1:
      return "file://" + folder + "/" + rest;
    case 2: {
      g_autofree char* escaped = g_uri_escape_string((folder + "/").c_str(), nullptr, false);
      return escaped + rest;
    }
    case 3:
      return twin + "/" + rest;
    default:
      return rest;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PickedFolder picked;
  FuzzedDataProvider input(data, size);
  const std::string field = field_for(input, picked.path, picked.twin);
  std::string path;
  try {
    path = vaskel::write_target_path(field);
  } catch (const vaskel::FileCommandError&) {
    return 0;
  }
  FUZZ_CHECK(g_utf8_validate_len(path.data(), path.size(), nullptr));
  FUZZ_CHECK(path.find('\0') == std::string::npos);
  FUZZ_CHECK(!has_parent_component(path));
  const auto check = vaskel::check_write_path(path, {}, picked.scope);
  if (check.allowed) check_allowed_target(picked.path, path, check);
  return 0;
}
