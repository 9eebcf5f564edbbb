// Draws the app icon at one size from a picture of the art build:
//   kz_icon IN.png OUT.png SIZE
// The picture is scaled to fit a SIZE × SIZE square, centred, with its
// transparency kept.

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

bool parseSize(const char* text, int& size) {
  std::string s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), size);
  return ec == std::errc() && end == s.data() + s.size() && size >= 16 && size <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  if (argc != 4 || !parseSize(argv[3], size)) {
    std::fprintf(stderr, "usage: %s IN.png OUT.png SIZE (16 to 1024)\n", argc > 0 ? argv[0] : "kz_icon");
    return 2;
  }
  cairo_surface_t* source = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot read: %s\n", argv[1], cairo_status_to_string(cairo_surface_status(source)));
    cairo_surface_destroy(source);
    return 1;
  }
  int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(icon);
  double scale = double(size) / std::max(width, height);
  cairo_translate(cr, (size - width * scale) / 2, (size - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_status_t written = cairo_surface_write_to_png(icon, argv[2]);
  cairo_surface_destroy(icon);
  cairo_surface_destroy(source);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot write: %s\n", argv[2], cairo_status_to_string(written));
    return 1;
  }
  return 0;
}
