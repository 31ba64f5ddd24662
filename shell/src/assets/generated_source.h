// Writing the C++ sources that the build generates (page assets, window icon).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vaskel {

// An ordinary string literal holding exactly `bytes` (plus the terminating NUL the language
// adds), split into adjacent literals of at most about `line_width` characters, one per line,
// each line starting with `indent`. Printable ASCII stays readable; every other byte, and '"',
// '\\' and '?', is a three-digit octal escape, so no escape can swallow the next character.
std::string cpp_string_literal(std::span<const std::uint8_t> bytes, std::string_view indent = "    ",
                               std::size_t line_width = 100);

// Writes `content` to `path` unless the file already holds exactly that, so that an unchanged
// generated source keeps its time stamp and nothing is rebuilt. Creates missing parent folders.
// Returns whether the file was written; throws std::runtime_error when it cannot be.
bool write_if_changed(const std::filesystem::path& path, std::string_view content);

}  // namespace vaskel
