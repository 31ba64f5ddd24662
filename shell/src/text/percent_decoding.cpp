/*
 * Decodes escapes in one pass shared by both public functions. percent_decode ignores the pass's
 * count of stray "%". percent_decode_name uses that count, then checks the bytes with GLib's UTF-8
 * validation.
 */
#include "text/percent_decoding.h"

#include <glib.h>

namespace vaskel {
namespace {

bool escape_at(std::string_view text, std::size_t i) {
  // Checking i + 2 < size makes sure both digits exist. For "%4" at the end, i + 2 equals the
  // size, so that "%" is stray.
  return i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2]);
}

// Decodes `text`; counts the "%" that start no escape in `strays`.
std::string decode(std::string_view text, std::size_t& strays) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && escape_at(text, i)) {
      // The first digit is the high nibble: "%4e" gives 4 * 16 + 14 = 78.
      decoded += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                                   g_ascii_xdigit_value(text[i + 2]));
      i += 2;
    } else {
      if (text[i] == '%') ++strays;
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::size_t strays = 0;
  return decode(text, strays);
}

std::optional<std::string> percent_decode_name(std::string_view text, StrayPercent stray) {
  std::size_t strays = 0;
  std::string decoded = decode(text, strays);
  if (stray == StrayPercent::kRefused && strays > 0) return std::nullopt;
  // NUL bytes count as invalid here.
  if (!g_utf8_validate_len(decoded.data(), decoded.size(), nullptr)) return std::nullopt;
  return decoded;
}

}  // namespace vaskel
