// Converting drawn pixels into the RGBA layout of window icons.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vaskel {

// Cairo's ARGB32 pixels (one native-endian 32-bit word per pixel, alpha in the high byte, colour
// premultiplied by alpha, rows `stride` bytes apart) as straight-alpha RGBA bytes, rows from top
// to bottom, width * height * 4 bytes. Fully transparent pixels become 0, 0, 0, 0.
std::vector<std::uint8_t> straight_rgba_from_argb32(std::span<const std::uint8_t> pixels, int width, int height,
                                                    int stride);

}  // namespace vaskel
