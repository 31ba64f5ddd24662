// Facts about the operating system that the page may read without asking the shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vaskel {

struct OsFacts {
  std::string eol;
  std::string os_type;
  std::string platform;
  std::string family;
  std::string version;
  std::string arch;
  std::string exe_extension;
};

// The facts of the running system; the version comes from the release information
// (/etc/os-release VERSION_ID) or, when that lacks it, the kernel release.
OsFacts current_os_facts();

// The value of `key` in an os-release(5) text, quotes and escapes removed; nothing when the
// text does not assign it.
std::optional<std::string> os_release_value(std::string_view os_release_text, std::string_view key);

// The processor architecture this program was built for, e.g. "x86_64" or "aarch64".
std::string build_architecture();

// A POSIX locale name ("en_US.UTF-8", "sr_RS@latin") as a BCP-47 tag ("en-US", "sr-RS");
// nothing for "C", "POSIX" and names that are not of the form language[_territory].
std::optional<std::string> bcp47_from_locale_name(std::string_view locale_name);

}  // namespace vaskel
