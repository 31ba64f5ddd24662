// The application's folder inside the user's configuration folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vaskel {

// XDG_CONFIG_HOME when it holds an absolute path, otherwise ".config" in the home folder
// (HOME, or the password database when HOME is unset or empty). Reads the environment at
// every call. Nothing when no home folder can be found.
std::optional<std::filesystem::path> user_config_folder();

// The user's configuration folder joined with the application identifier.
std::optional<std::filesystem::path> app_config_folder(std::string_view identifier);

}  // namespace vaskel
