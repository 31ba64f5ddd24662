/*
 * Converts Cairo ARGB32 pixels to straight RGBA. Each pixel is read as one native word, split into
 * channels, and its colour is divided by alpha.
 */
#include "assets/icon_pixels.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vaskel {
namespace {

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  // Rounds to the nearest value and caps at 255, since a channel larger than its alpha would
  // otherwise overflow a byte. Channel 64 with alpha 128 gives (16320 + 64) / 128 = 128.
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

std::vector<std::uint8_t> straight_rgba_from_argb32(std::span<const std::uint8_t> pixels, int width, int height,
                                                    int stride) {
  if (width < 0 || height < 0 || stride < width * 4 ||
      pixels.size() < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("pixel buffer smaller than its stated size");
  }
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t word;
      // memcpy reads the word without assuming the row is aligned for uint32_t.
      std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, sizeof word);
      const std::uint32_t alpha = word >> 24;
      // Handles alpha 0 here because unpremultiply would divide by it.
      if (alpha == 0) {
        rgba.insert(rgba.end(), {0, 0, 0, 0});
        continue;
      }
      rgba.push_back(unpremultiply((word >> 16) & 0xFF, alpha));
      rgba.push_back(unpremultiply((word >> 8) & 0xFF, alpha));
      rgba.push_back(unpremultiply(word & 0xFF, alpha));
      rgba.push_back(static_cast<std::uint8_t>(alpha));
    }
  }
  return rgba;
}

}  // namespace vaskel
