// make_icon <out.cpp> <out.png>
// Draws the application icon at 512 x 512: the PNG goes into the desktop's icon theme, the C++
// source defines the window icon's RGBA pixels. Both are rewritten only when they change.
#include <cairo.h>

#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/generated_source.h"
#include "assets/icon_pixels.h"
#include "assets/window_icon.h"

namespace {

using vaskel::kWindowIconSize;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

struct Rect {
  double x, y, width, height;
};

struct Colour {
  double r, g, b;
};

constexpr Colour hex(unsigned rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

void rounded_rect(cairo_t* cr, Rect r, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.x + r.width - radius, r.y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.x + r.width - radius, r.y + r.height - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.x + radius, r.y + r.height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

Pattern vertical_gradient(double top, double bottom, Colour from, Colour to) {
  Pattern gradient{cairo_pattern_create_linear(0, top, 0, bottom)};
  cairo_pattern_add_color_stop_rgb(gradient.get(), 0, from.r, from.g, from.b);
  cairo_pattern_add_color_stop_rgb(gradient.get(), 1, to.r, to.g, to.b);
  return gradient;
}

// A soft shadow: stacked translucent outlines that grow and fade.
void soft_shadow(cairo_t* cr, Rect r, double radius, double offset_y, double spread, double opacity) {
  const int steps = 16;
  for (int i = steps; i >= 1; --i) {
    const double grow = spread * i / steps;
    rounded_rect(cr, {r.x - grow, r.y - grow + offset_y, r.width + 2 * grow, r.height + 2 * grow}, radius + grow);
    cairo_set_source_rgba(cr, 0, 0, 0, opacity / steps);
    cairo_fill(cr);
  }
}

void draw_tile(cairo_t* cr) {
  const Rect tile{32, 32, 448, 448};
  const double radius = 100;
  soft_shadow(cr, tile, radius, 6, 14, 0.28);
  rounded_rect(cr, tile, radius);
  Pattern body{cairo_pattern_create_linear(tile.x, tile.y, tile.x + tile.width, tile.y + tile.height)};
  cairo_pattern_add_color_stop_rgb(body.get(), 0, 0x2a / 255.0, 0x27 / 255.0, 0x3f / 255.0);
  cairo_pattern_add_color_stop_rgb(body.get(), 1, 0x10 / 255.0, 0x10 / 255.0, 0x16 / 255.0);
  cairo_set_source(cr, body.get());
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
  cairo_stroke(cr);
}

// The framing canvas: an upright violet board that holds a landscape photo in its centre.
void draw_frame(cairo_t* cr, Rect frame) {
  soft_shadow(cr, frame, 22, 10, 18, 0.55);
  rounded_rect(cr, frame, 22);
  Pattern violet = vertical_gradient(frame.y, frame.y + frame.height, hex(0x7f5af0), hex(0x7b2cbf));
  cairo_set_source(cr, violet.get());
  cairo_fill_preserve(cr);
  Pattern sheen{cairo_pattern_create_linear(frame.x, frame.y, frame.x + frame.width, frame.y + frame.height)};
  cairo_pattern_add_color_stop_rgba(sheen.get(), 0, 1, 1, 1, 0.18);
  cairo_pattern_add_color_stop_rgba(sheen.get(), 0.55, 1, 1, 1, 0);
  cairo_set_source(cr, sheen.get());
  cairo_fill(cr);
}

void draw_photo(cairo_t* cr, Rect photo) {
  soft_shadow(cr, photo, 10, 4, 8, 0.35);
  cairo_save(cr);
  rounded_rect(cr, photo, 10);
  cairo_clip(cr);

  Pattern sky = vertical_gradient(photo.y, photo.y + photo.height, hex(0x5ec8f2), hex(0xffd6a5));
  cairo_set_source(cr, sky.get());
  cairo_paint(cr);

  const double sun_x = photo.x + photo.width * 0.70;
  const double sun_y = photo.y + photo.height * 0.34;
  Pattern glow{cairo_pattern_create_radial(sun_x, sun_y, 10, sun_x, sun_y, 70)};
  cairo_pattern_add_color_stop_rgba(glow.get(), 0, 1, 0.92, 0.6, 0.7);
  cairo_pattern_add_color_stop_rgba(glow.get(), 1, 1, 0.92, 0.6, 0);
  cairo_set_source(cr, glow.get());
  cairo_paint(cr);
  cairo_arc(cr, sun_x, sun_y, 22, 0, 2 * M_PI);
  const Colour sun = hex(0xffd166);
  cairo_set_source_rgb(cr, sun.r, sun.g, sun.b);
  cairo_fill(cr);

  const double base = photo.y + photo.height;
  // far range
  cairo_move_to(cr, photo.x - 10, base);
  cairo_line_to(cr, photo.x + photo.width * 0.30, photo.y + photo.height * 0.40);
  cairo_line_to(cr, photo.x + photo.width * 0.46, photo.y + photo.height * 0.58);
  cairo_line_to(cr, photo.x + photo.width * 0.62, photo.y + photo.height * 0.46);
  cairo_line_to(cr, photo.x + photo.width + 10, base);
  cairo_close_path(cr);
  Pattern far = vertical_gradient(photo.y + photo.height * 0.4, base, hex(0x6d5bd0), hex(0x3a2f7a));
  cairo_set_source(cr, far.get());
  cairo_fill(cr);

  // snow cap of the far peak
  cairo_move_to(cr, photo.x + photo.width * 0.30, photo.y + photo.height * 0.40);
  cairo_line_to(cr, photo.x + photo.width * 0.365, photo.y + photo.height * 0.48);
  cairo_line_to(cr, photo.x + photo.width * 0.33, photo.y + photo.height * 0.465);
  cairo_line_to(cr, photo.x + photo.width * 0.30, photo.y + photo.height * 0.50);
  cairo_line_to(cr, photo.x + photo.width * 0.27, photo.y + photo.height * 0.465);
  cairo_line_to(cr, photo.x + photo.width * 0.235, photo.y + photo.height * 0.48);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);

  // near range
  cairo_move_to(cr, photo.x - 10, base);
  cairo_line_to(cr, photo.x + photo.width * 0.12, photo.y + photo.height * 0.74);
  cairo_line_to(cr, photo.x + photo.width * 0.24, photo.y + photo.height * 0.82);
  cairo_line_to(cr, photo.x + photo.width * 0.58, photo.y + photo.height * 0.56);
  cairo_line_to(cr, photo.x + photo.width * 0.80, photo.y + photo.height * 0.76);
  cairo_line_to(cr, photo.x + photo.width * 0.90, photo.y + photo.height * 0.70);
  cairo_line_to(cr, photo.x + photo.width + 10, base);
  cairo_close_path(cr);
  Pattern near = vertical_gradient(photo.y + photo.height * 0.56, base, hex(0x2cb67d), hex(0x13684a));
  cairo_set_source(cr, near.get());
  cairo_fill(cr);

  cairo_restore(cr);
  rounded_rect(cr, photo, 10);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_stroke(cr);
}

Surface draw_icon() {
  Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWindowIconSize, kWindowIconSize)};
  Context cr{cairo_create(surface.get())};
  draw_tile(cr.get());
  const Rect frame{120, 84, 272, 340};
  draw_frame(cr.get(), frame);
  const Rect photo{frame.x + 24, frame.y + (frame.height - 168) / 2, frame.width - 48, 168};
  draw_photo(cr.get(), photo);
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr.get())));
  }
  cairo_surface_flush(surface.get());
  return surface;
}

std::string window_icon_source(std::span<const std::uint8_t> rgba) {
  return "// Generated by make_icon. Do not edit.\n"
         "#include \"assets/window_icon.h\"\n"
         "\n"
         "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
         "\n"
         "namespace vaskel {\n"
         "namespace {\n"
         "\n"
         "constexpr std::uint8_t kRgba[] =\n" +
         vaskel::cpp_string_literal(rgba) +
         ";\n"
         "static_assert(sizeof kRgba - 1 == std::size_t{kWindowIconSize} * kWindowIconSize * 4);\n"
         "\n"
         "}  // namespace\n"
         "\n"
         "std::span<const std::uint8_t> default_window_icon_rgba() { return {kRgba, sizeof kRgba - 1}; }\n"
         "\n"
         "}  // namespace vaskel\n";
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string png_of(cairo_surface_t* surface) {
  std::string png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append_to_string, &png);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + cairo_status_to_string(status));
  }
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_icon <out.cpp> <out.png>\n";
    return 2;
  }
  try {
    Surface icon = draw_icon();
    const int stride = cairo_image_surface_get_stride(icon.get());
    const std::span<const std::uint8_t> pixels{cairo_image_surface_get_data(icon.get()),
                                               static_cast<std::size_t>(stride) * kWindowIconSize};
    const std::vector<std::uint8_t> rgba =
        vaskel::straight_rgba_from_argb32(pixels, kWindowIconSize, kWindowIconSize, stride);
    vaskel::write_if_changed(argv[1], window_icon_source(rgba));
    vaskel::write_if_changed(argv[2], png_of(icon.get()));
  } catch (const std::exception& error) {
    std::cerr << "make_icon: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
