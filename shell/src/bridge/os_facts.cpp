/*
 * Works out the operating-system facts the page may read. Most are fixed Linux values, the
 * architecture comes from compile-time macros, and the version is read from os-release files with
 * the kernel release as the fallback. os_release_value parses those files with shell-like quoting
 * through trim and unquote. bcp47_from_locale_name turns POSIX locale names into language tags on
 * its own.
 */
#include "bridge/os_facts.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace vaskel {
namespace {

// A missing or unreadable file gives an empty text, which assigns no key, so the caller goes on to
// the next file.
std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Carriage returns are stripped too, so lines ending in CR LF compare like plain ones.
std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// os-release values follow shell quoting: "..." with backslash escapes, '...' literally, or
// a bare word.
std::string unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    return std::string(value.substr(1, value.size() - 2));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A backslash is dropped and the character after it kept, so the quoted text a\"b gives a"b;
      // a backslash at the very end stays.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      out += value[i];
    }
    return out;
  }
  // Bare words, and values with one quote or mismatched quotes, come back unchanged.
  return std::string(value);
}

std::string kernel_release() {
  struct utsname names {};
  if (uname(&names) != 0) return {};
  return names.release;
}

bool all_of_kind(std::string_view text, int (*kind)(int)) {
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return kind(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<std::string> os_release_value(std::string_view text, std::string_view key) {
  std::optional<std::string> value;
  std::size_t start = 0;
  // Using <= also visits a last line without a trailing newline, and makes an empty text one empty
  // line; the last pass sets start past the end.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const auto line = trim(text.substr(start, end - start));
    const auto equals = line.find('=');
    // Comment lines and lines without '=' are skipped; the key is compared after trimming, so
    // VERSION_ID = "12" also gives 12.
    if (!line.starts_with('#') && equals != std::string_view::npos &&
        trim(line.substr(0, equals)) == key)
      value = unquote(trim(line.substr(equals + 1)));  // the last assignment wins, as in a shell
    start = end + 1;
  }
  return value;
}

std::string build_architecture() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__i386__)
  return "x86";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__)
  return "powerpc64";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__loongarch64)
  return "loongarch64";
#else
  return "unknown";
#endif
}

OsFacts current_os_facts() {
  OsFacts facts;
  facts.eol = "\n";
  facts.os_type = "linux";
  facts.platform = "linux";
  facts.family = "unix";
  facts.arch = build_architecture();
  facts.exe_extension = "";
  std::optional<std::string> version;
  // An empty VERSION_ID counts as absent, so the second file is still tried.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    version = os_release_value(read_file(path), "VERSION_ID");
    if (version && !version->empty()) break;
  }
  // The kernel release is empty when uname fails.
  facts.version = version && !version->empty() ? *version : kernel_release();
  return facts;
}

std::optional<std::string> bcp47_from_locale_name(std::string_view name) {
  // The codeset after '.' and the modifier after '@' are cut off first, so "sr_RS@latin" becomes
  // "sr_RS".
  name = name.substr(0, name.find_first_of(".@"));
  const auto underscore = name.find('_');
  const auto language = name.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !all_of_kind(language, std::isalpha))
    return std::nullopt;
  std::string tag;
  for (char c : language) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (underscore == std::string_view::npos) return tag;
  const auto territory = name.substr(underscore + 1);
  // The territory must be two letters, upper-cased ("en_us" gives "en-US"), or three digits
  // ("es_419" gives "es-419"); an empty territory after "_" gives nothing.
  const bool letters = territory.size() == 2 && all_of_kind(territory, std::isalpha);
  const bool digits = territory.size() == 3 && all_of_kind(territory, std::isdigit);
  if (!letters && !digits) return std::nullopt;
  tag += '-';
  for (char c : territory) tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tag;
}

}  // namespace vaskel
