// The window-state file: one JSON object of saved states by window label.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "window_state/saved_window_state.h"

namespace vaskel {

inline constexpr const char* kStateFileName = ".window-state.json";

struct StateFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file's text: two-space indentation, members in their fixed order, no final line break.
std::string format_state_file(const SavedWindowStates& states);

// Reads the file's text strictly: every state needs all ten members, once each, of their
// type and range; unknown members are ignored. Any fault throws StateFileError.
SavedWindowStates parse_state_file(std::string_view text);

// The saved states of the file, or none when it is missing, unreadable or malformed.
SavedWindowStates load_state_file(const std::filesystem::path& file);

// Creates `folder` with its missing parents and replaces `folder`/`file_name` with the
// states through a temporary file in the same folder, so a reader never sees half a file.
// Throws StateFileError with the reason.
void write_state_file(const std::filesystem::path& folder, const std::string& file_name,
                      const SavedWindowStates& states);

}  // namespace vaskel
