/*
 * Finds the user's configuration folder from the environment. It falls back to HOME and then to
 * the password database entry of the real user id. The application folder is that folder joined
 * with an identifier, and nothing is returned when no base folder is found.
 */
#include "window_state/config_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vaskel {
namespace {

std::optional<std::filesystem::path> absolute_path_from_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> home_from_password_database() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no suggested size, and 16384 bytes are used then.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  if (found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> home_folder() {
  const char* home = std::getenv("HOME");
  // Unlike XDG_CONFIG_HOME, HOME is accepted even when it is relative. Only an unset or empty HOME
  // falls through to the password database.
  if (home != nullptr && *home != '\0') return std::filesystem::path(home);
  return home_from_password_database();
}

}  // namespace

std::optional<std::filesystem::path> user_config_folder() {
  if (auto xdg = absolute_path_from_environment("XDG_CONFIG_HOME")) return xdg;
  if (auto home = home_folder()) return *home / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> app_config_folder(std::string_view identifier) {
  auto folder = user_config_folder();
  if (!folder) return std::nullopt;
  return *folder / identifier;
}

}  // namespace vaskel
