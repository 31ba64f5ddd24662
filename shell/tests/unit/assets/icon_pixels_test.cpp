#include "assets/icon_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace vaskel {
namespace {

// Lays out ARGB32 words in native byte order, as cairo does, with `stride` bytes per row.
std::vector<std::uint8_t> argb32_rows(const std::vector<std::vector<std::uint32_t>>& rows, int stride) {
  std::vector<std::uint8_t> bytes(rows.size() * static_cast<std::size_t>(stride), 0xAB);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    std::memcpy(bytes.data() + y * static_cast<std::size_t>(stride), rows[y].data(), rows[y].size() * 4);
  }
  return bytes;
}

TEST(StraightRgbaFromArgb32, UndoesPremultiplicationAndReordersChannels) {
  const std::vector<std::uint8_t> pixels = argb32_rows(
      {
          {0xFF7F5AF0, 0x00000000, 0x80402D78},  // opaque violet, transparent, half-transparent violet
          {0x80808080, 0x01010000, 0xFFFFFFFF},  // half white, a faint red, opaque white
      },
      16);

  const std::vector<std::uint8_t> rgba = straight_rgba_from_argb32(pixels, 3, 2, 16);

  const std::vector<std::uint8_t> expected = {
      0x7F, 0x5A, 0xF0, 0xFF, 0, 0, 0, 0, 0x80, 0x5A, 0xEF, 0x80,  //
      0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(rgba, expected);
}

TEST(StraightRgbaFromArgb32, ClampsColourAboveItsAlpha) {
  // Not valid premultiplied data, but it must not wrap around.
  const std::vector<std::uint8_t> pixels = argb32_rows({{0x10FF2010}}, 4);
  EXPECT_EQ(straight_rgba_from_argb32(pixels, 1, 1, 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x10}));
}

TEST(StraightRgbaFromArgb32, RejectsABufferShorterThanItsRows) {
  const std::vector<std::uint8_t> pixels(4 * 4 * 3, 0);
  EXPECT_THROW(straight_rgba_from_argb32(pixels, 4, 4, 16), std::invalid_argument);
  EXPECT_THROW(straight_rgba_from_argb32(pixels, 4, 3, 12), std::invalid_argument);
}

}  // namespace
}  // namespace vaskel
