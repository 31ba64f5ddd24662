#include "assets/utf8_repair.h"

#include <cstdint>

namespace vaskel {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed sequence a lead byte starts, and the range its second byte must
// lie in (the later bytes are always 0x80..0xBF). Length 0 marks a byte that starts nothing.
struct SequenceShape {
  std::size_t length;
  std::uint8_t second_low;
  std::uint8_t second_high;
};

constexpr SequenceShape shape_for(std::uint8_t lead) {
  if (lead <= 0x7F) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no UTF-16 surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const SequenceShape shape = shape_for(static_cast<std::uint8_t>(bytes[i]));
    if (shape.length == 0) {
      out.append(kReplacementCharacter);
      ++i;
      continue;
    }
    std::size_t taken = 1;
    while (taken < shape.length && i + taken < bytes.size()) {
      const auto byte = static_cast<std::uint8_t>(bytes[i + taken]);
      const std::uint8_t low = taken == 1 ? shape.second_low : 0x80;
      const std::uint8_t high = taken == 1 ? shape.second_high : 0xBF;
      if (byte < low || byte > high) {
        break;
      }
      ++taken;
    }
    if (taken == shape.length) {
      out.append(bytes.substr(i, taken));
    } else {
      out.append(kReplacementCharacter);
    }
    i += taken;
  }
  return out;
}

}  // namespace vaskel
