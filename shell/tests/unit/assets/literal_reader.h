// Reads back the bytes of the adjacent C++ string literals in generated source text, for the
// escapes the generators use: raw printable characters and three-digit octal escapes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vaskel::testing {

// The bytes of the literals from the first '"' at or after `from` up to the first character
// outside a literal that is neither white space nor a further literal.
inline std::vector<std::uint8_t> read_literals(std::string_view source, std::size_t from = 0) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = source.find('"', from);
  if (i == std::string_view::npos) {
    throw std::runtime_error("no string literal");
  }
  while (i < source.size() && source[i] == '"') {
    ++i;
    while (source.at(i) != '"') {
      if (source[i] == '\n') {
        throw std::runtime_error("line break inside a literal");
      }
      if (source[i] != '\\') {
        bytes.push_back(static_cast<std::uint8_t>(source[i++]));
        continue;
      }
      const std::string_view digits = source.substr(i + 1, 3);
      if (digits.size() != 3 || digits.find_first_not_of("01234567") != std::string_view::npos) {
        throw std::runtime_error("unexpected escape: " + std::string(source.substr(i, 4)));
      }
      bytes.push_back(static_cast<std::uint8_t>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
      i += 4;
    }
    ++i;
    while (i < source.size() && (source[i] == ' ' || source[i] == '\n')) {
      ++i;
    }
  }
  return bytes;
}

}  // namespace vaskel::testing
