// Loading the window-state file and replacing it as a whole.
#include <glib.h>

#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "window_state/state_file.h"

namespace vaskel {

SavedWindowStates load_state_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {};
  try {
    return parse_state_file(text.str());
  } catch (const StateFileError&) {
    return {};
  }
}

void write_state_file(const std::filesystem::path& folder, const std::string& file_name,
                      const SavedWindowStates& states) {
  std::string text;
  try {
    text = format_state_file(states);
  } catch (const nlohmann::json::exception& error) {  // a label that is not UTF-8
    throw StateFileError(error.what());
  }
  if (g_mkdir_with_parents(folder.c_str(), 0777) != 0) {
    const int error = errno;
    throw StateFileError("Failed to create folder " + folder.string() + ": " + g_strerror(error));
  }
  const std::filesystem::path file = folder / file_name;
  g_autoptr(GError) error = nullptr;
  // GLib writes a hidden temporary file beside it and renames it over the file; DURABLE
  // flushes it to disk first also when there was no file before, so that a crash leaves the
  // old file, the new one or none, never an empty one.
  if (!g_file_set_contents_full(file.c_str(), text.data(), static_cast<gssize>(text.size()),
                                static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                   G_FILE_SET_CONTENTS_DURABLE),
                                0666, &error))
    throw StateFileError(error->message);
}

}  // namespace vaskel
