/*
 * Decodes percent-escapes in one left-to-right pass, reading the two digits through
 * hex_digit_value.
 */
#include "assets/percent_decoding.h"

#include <optional>

namespace vaskel {
namespace {

std::optional<int> hex_digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return std::nullopt;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so "%4" at the end and "%zz" are copied unchanged.
    // Decoded bytes are not scanned again, so "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      auto high = hex_digit_value(text[i + 1]);
      auto low = hex_digit_value(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace vaskel
