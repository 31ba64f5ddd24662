/*
 * Turns dropped URIs into existing regular-file paths and, for a single-file chooser, keeps only
 * the first.
 */
#include "host/dropped_files.h"

#include <glib.h>

namespace vaskel {

std::vector<std::string> dropped_file_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const std::string& uri : uris) {
    g_autofree char* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (path && g_file_test(path, G_FILE_TEST_IS_REGULAR)) paths.emplace_back(path);
  }
  return paths;
}

std::vector<std::string> chooser_selection(std::vector<std::string> dropped, bool select_multiple) {
  // Three dropped files with select_multiple false keep only the first.
  if (!select_multiple && dropped.size() > 1) dropped.resize(1);
  return dropped;
}

}  // namespace vaskel
