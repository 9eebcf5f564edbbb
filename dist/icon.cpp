// Draws the app icon at one size from a picture of the art build:
//   kz_icon IN.png OUT.png SIZE [maskable]
// The picture is scaled to fit a SIZE × SIZE square, centred, with its
// transparency kept. A maskable icon (one a phone cuts to its own shape: a
// circle, a rounded square) is opaque to its edges, on the site's backdrop
// colour, with the picture's solid part inside the circle of 80 % of its
// width that every such shape keeps.

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The site's backdrop, #0d0a1a, as the web manifest names it.
constexpr double kBackdrop[3] = {0x0d / 255.0, 0x0a / 255.0, 0x1a / 255.0};
// What every mask keeps: a centred circle of this radius, in icon widths.
constexpr double kSafeRadius = 0.4;

bool parseSize(const char* text, int& size) {
  std::string s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), size);
  return ec == std::errc() && end == s.data() + s.size() && size >= 16 && size <= 1024;
}

// How far from the picture's centre its solid part (at least half opaque)
// reaches, in its pixels; its faint glow may be cut.
double solidReach(cairo_surface_t* picture) {
  cairo_surface_flush(picture);
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  double reach = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      if ((row[x] >> 24) < 128) continue;
      reach = std::max(reach, std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0));
    }
  }
  return reach;
}

cairo_surface_t* drawIcon(cairo_surface_t* picture, int size, bool maskable) {
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(icon);
  double scale = double(size) / std::max(width, height);
  if (maskable) {
    cairo_set_source_rgb(cr, kBackdrop[0], kBackdrop[1], kBackdrop[2]);
    cairo_paint(cr);
    if (double reach = solidReach(picture); reach > 0) scale = std::min(scale, kSafeRadius * size / reach);
  }
  cairo_translate(cr, (size - width * scale) / 2, (size - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint(cr);
  cairo_destroy(cr);
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  const bool maskable = argc == 5 && std::strcmp(argv[4], "maskable") == 0;
  if ((argc != 4 && !maskable) || !parseSize(argv[3], size)) {
    std::fprintf(stderr, "usage: %s IN.png OUT.png SIZE (16 to 1024) [maskable]\n", argc > 0 ? argv[0] : "kz_icon");
    return 2;
  }
  cairo_surface_t* source = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot read: %s\n", argv[1], cairo_status_to_string(cairo_surface_status(source)));
    cairo_surface_destroy(source);
    return 1;
  }
  cairo_surface_t* icon = drawIcon(source, size, maskable);
  cairo_status_t written = cairo_surface_write_to_png(icon, argv[2]);
  cairo_surface_destroy(icon);
  cairo_surface_destroy(source);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot write: %s\n", argv[2], cairo_status_to_string(written));
    return 1;
  }
  return 0;
}
