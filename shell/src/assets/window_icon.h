// The application's own window icon, drawn at build time (tools/make_icon.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace vaskel {

inline constexpr int kWindowIconSize = 512;

// 512 x 512 pixels, RGBA with 8 bits per channel and straight (not premultiplied) alpha, rows
// from top to bottom: 1,048,576 bytes. Defined in the generated source.
std::span<const std::uint8_t> default_window_icon_rgba();

}  // namespace vaskel
