/*
 * Draws shapes, shading, glows and text through cairo and saves finished images as PNG files. The
 * path helpers start a fresh path and leave it current; the fill and stroke helpers then work on
 * it, some keeping it for the next step and others using it up, so shading comes before the
 * outline and the path is dropped last. Colours are plain values, blended by one linear mix. Text
 * depends on a process-wide font path that each thread reads when it first draws text. A small
 * seeded generator supplies repeatable random numbers, which the music's noise uses too.
 */
#include "art/paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kz::art {

// Alpha is blended like the other channels, and t is not clamped: 0 gives a, 1 gives b, and values
// outside that range overshoot. From 0.2 to 0.6 at t = 0.25 a channel becomes 0.3.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgb lighter(Rgb c, double t) {
  Rgb light = hex(0xfff6e0, c.a);
  return mix(c, light, t);
}

Rgb darker(Rgb c, double t) {
  // Because mix blends alpha too, the shade first takes the alpha of c; a half-transparent colour
  // then stays half transparent at every t.
  Rgb shade = withAlpha(hex(0x20103a), c.a);
  return mix(c, shade, t);
}

Rgb withAlpha(Rgb c, double alpha) {
  c.a = alpha;
  return c;
}

void setColor(cairo_t* cr, Rgb c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Image::Image(int width, int height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
  // Joins and caps are set once here and hold for later strokes on this context, which is why
  // outlines turn corners softly.
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Image::~Image() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// The source is left with null handles, so its destructor releases nothing. It keeps its width and
// height, so those do not show that it has been emptied.
Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

// Swapping hands the old surface and context to the other image, whose destructor releases them.
Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    std::swap(surface_, other.surface_);
    std::swap(cr_, other.cr_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
  }
  return *this;
}

namespace {
// Cairo's premultiplied 0xAARRGGBB rows as straight RGBA bytes, rounded as
// cairo's own PNG writer rounds them.
std::vector<png_byte> straightRgba(cairo_surface_t* surface, int width, int height) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // A row may be padded beyond width * 4 bytes, so source rows are found by stride, while the
  // output is packed tight.
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<png_byte> out(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      // Reading the pixel as one native 32-bit word makes the shifts below pick the right channels
      // on either byte order.
      std::memcpy(&pixel, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
      const uint32_t a = pixel >> 24;
      // Undoes the premultiplying, with a / 2 added to round to nearest: c = 64 at a = 128 gives
      // (16320 + 64) / 128 = 128. Fully transparent pixels become 0, which also avoids dividing by
      // zero.
      auto straight = [a](uint32_t c) { return png_byte(a ? (c * 255 + a / 2) / a : 0); };
      png_byte* o = &out[(size_t(y) * size_t(width) + size_t(x)) * 4];
      o[0] = straight(pixel >> 16 & 0xFF), o[1] = straight(pixel >> 8 & 0xFF), o[2] = straight(pixel & 0xFF);
      o[3] = png_byte(a);
    }
  return out;
}
// libpng reports a failure by jumping back here.
bool encodePng(png_structp png, png_infop info, FILE* file, const std::vector<png_byte>& rgba, int width, int height) {
  // An error in a later libpng call returns here with a non-zero value. The jump skips
  // destructors, so this function creates no objects that need one; the pixels, file and libpng
  // structs belong to the caller.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, &rgba[size_t(y) * size_t(width) * 4]);
  png_write_end(png, info);
  return true;
}
}  // namespace

// Written with no row filters: over the whole set the files come out a
// little smaller than with libpng's adaptive filters, and decode in about
// half the time, which is most of what start-up waits for.
bool Image::writePng(const std::string& path) const {
  // Finishes pending drawing, so that the pixel memory read directly below is up to date.
  cairo_surface_flush(surface_);
  const std::vector<png_byte> rgba = straightRgba(surface_, width_, height_);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info && encodePng(png, info, file, rgba, width_, height_);
  png_destroy_write_struct(&png, &info);
  // The file is closed whether or not encoding worked, and a failed close counts as a failed
  // write, since buffered bytes may only reach the disk then.
  return std::fclose(file) == 0 && written;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is held to half the shorter side, or the corner arcs would overlap: a 100 by 40 box
  // asked for 30 gets 20, and its ends become half circles.
  double r = std::min({radius, w / 2, h / 2});
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  cairo_new_path(cr);
  // With no current point, the first cairo_line_to acts as a move, so no separate start is needed.
  for (auto [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_path(cr);
  Saved saved(cr);
  cairo_translate(cr, cx, cy);
  // A zero scale cannot be inverted and would put the context into an error state that stops later
  // drawing, hence the small floor. Cairo transforms points as they are added, so undoing the
  // scale later does not reshape the path.
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDegrees) {
  cairo_new_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate at half the tip spacing: five points make ten corners, 36 degrees
    // apart. Since y grows downwards, a turn of -90 puts the first tip at the top.
    double angle = (turnDegrees + i * 180.0 / points) * M_PI / 180.0;
    double r = (i % 2 == 0) ? outer : inner;
    cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cr);
}

void fillShaded(cairo_t* cr, Rgb base, double contrast) {
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  // Lit from the top left: a light cap, the true colour, then a soft step into shade.
  // Mostly top to bottom, leaning a little so the light comes from the left.
  double lean = std::min(x1 - x0, y1 - y0) * 0.3, cx = (x0 + x1) / 2;
  // The axis leans by 0.3 of the shorter side: for a 100 by 40 box it starts 12 left of centre at
  // the top and ends 12 right of it at the bottom.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(cx - lean, y0, cx + lean, y1);
  Rgb light = lighter(base, contrast);
  Rgb shade = darker(base, contrast);
  cairo_pattern_add_color_stop_rgba(pattern, 0.0, light.r, light.g, light.b, light.a);
  cairo_pattern_add_color_stop_rgba(pattern, 0.45, base.r, base.g, base.b, base.a);
  cairo_pattern_add_color_stop_rgba(pattern, 0.62, base.r, base.g, base.b, base.a);
  // The equal stops at 0.45 and 0.62 keep a flat band of the true colour; three quarters of the
  // darkening then falls within the next tenth, which makes the visible step.
  Rgb step = mix(base, shade, 0.75);
  cairo_pattern_add_color_stop_rgba(pattern, 0.72, step.r, step.g, step.b, step.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1.0, shade.r, shade.g, shade.b, shade.a);
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pattern);
}

void outline(cairo_t* cr, double width, Rgb ink) {
  if (width <= 0) return;
  setColor(cr, ink);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
}

void paintShape(cairo_t* cr, Rgb base, double outlineWidth, double contrast) {
  fillShaded(cr, base, contrast);
  outline(cr, outlineWidth);
  // The fill and outline both preserve the path, so it is cleared here to keep it out of the next
  // shape.
  cairo_new_path(cr);
}

void goldTrim(cairo_t* cr, double width) {
  double x0, y0, x1, y1;
  cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  const Rgb stops[] = {tone::goldLight, tone::gold, tone::goldDeep, tone::gold, tone::goldLight, tone::gold};
  for (int i = 0; i < 6; ++i) {
    cairo_pattern_add_color_stop_rgb(pattern, i / 5.0, stops[i].r, stops[i].g, stops[i].b);
  }
  setColor(cr, tone::ink);
  // The wider ink stroke goes underneath and shows as a rim on both sides of the gold: width 10
  // gets 16, a rim of 3, and width 2 gets 4, a rim of 1.
  cairo_set_line_width(cr, width + std::max(2.0, width * 0.6));
  cairo_stroke_preserve(cr);
  cairo_set_source(cr, pattern);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_pattern_destroy(pattern);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double strength) {
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  double a = c.a * strength;
  cairo_pattern_add_color_stop_rgba(pattern, 0.0, c.r, c.g, c.b, std::min(1.0, a));
  // Each stop is capped separately, so a strength above 1 widens the bright core: at a = 1.5 the
  // centre stays at 1 while this stop rises to 0.825.
  cairo_pattern_add_color_stop_rgba(pattern, 0.35, c.r, c.g, c.b, std::min(1.0, a * 0.55));
  cairo_pattern_add_color_stop_rgba(pattern, 1.0, c.r, c.g, c.b, 0);
  cairo_set_source(cr, pattern);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(cx, cy - ry, cx, cy + ry);
  cairo_pattern_add_color_stop_rgba(pattern, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(pattern, 1, 1, 1, 1, 0);
  ellipse(cr, cx, cy, rx, ry);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  Saved saved(cr);
  cairo_translate(cr, cx, cy);
  // Squashes the round gradient and its circle together into an ellipse: rx 60 and ry 15 scale y
  // by 0.25. rx must not be zero. The source has to be set under this scale, because cairo fixes a
  // pattern to the transform in force at that moment.
  cairo_scale(cr, 1, ry / rx);
  cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
  cairo_pattern_add_color_stop_rgba(pattern, 0, 0.06, 0.03, 0.12, alpha);
  cairo_pattern_add_color_stop_rgba(pattern, 0.7, 0.06, 0.03, 0.12, alpha * 0.7);
  cairo_pattern_add_color_stop_rgba(pattern, 1, 0.06, 0.03, 0.12, 0);
  cairo_set_source(cr, pattern);
  cairo_arc(cr, 0, 0, rx, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

// Fills the current path and keeps it. Parts of the path above y0 or below y1 take the nearer end
// colour.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void orb(cairo_t* cr, double cx, double cy, double r, Rgb color, double outlineWidth) {
  // The highlight sits up and to the left: for r = 20, its centre is 7 left and 8 up, with radius
  // 1. It lies wholly inside the outer circle, so the gradient covers the full disc.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
  Rgb hi = lighter(color, 0.65), low = darker(color, 0.45);
  // The stops carry no alpha, so the ball is opaque whatever the alpha of the given colour.
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 0.45, color.r, color.g, color.b);
  cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  outline(cr, outlineWidth);
  cairo_new_path(cr);
  gloss(cr, cx - r * 0.25, cy - r * 0.45, r * 0.5, r * 0.28, 0.75);
}

namespace {

std::string& fontFile() {
  static std::string path;
  return path;
}

// FreeType faces are not shared between threads: each drawing thread opens its own.
struct ThreadFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;

  // Any failure leaves cairoFace null, which useFont takes as the sign to fall back to a system
  // font.
  ThreadFont() {
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, fontFile().c_str(), 0, &face) != 0) {
      std::fprintf(stderr, "kz_art: cannot open the font %s\n", fontFile().c_str());
      face = nullptr;
      return;
    }
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  ~ThreadFont() {
    if (cairoFace) cairo_font_face_destroy(cairoFace);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

void useFont(cairo_t* cr, double size) {
  // Built on a thread's first call and kept until the thread ends, so the font file is opened once
  // per thread, not once per text.
  thread_local ThreadFont font;
  if (font.cairoFace) {
    cairo_set_font_face(cr, font.cairoFace);
  } else {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  }
  cairo_set_font_size(cr, size);
}

}  // namespace

// Call this before drawing threads start: a thread that has already drawn text keeps the font it
// opened.
void setFontFile(std::string path) { fontFile() = std::move(path); }

void drawText(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style) {
  Saved saved(cr);
  useFont(cr, style.size);
  std::string s(text);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, s.c_str(), &extents);
  double x = cx - extents.x_advance / 2;
  // Centres the inked box, not the baseline. With y_bearing -30 and height 40 the baseline lands
  // at cy + 10 and the ink spans cy - 20 to cy + 20, so words with and without descenders get
  // different baselines.
  double y = cy - (extents.y_bearing + extents.height / 2);
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, s.c_str());
  // The stroke goes first and the fill covers its inner half, so about half of strokeWidth shows
  // around the letters.
  if (style.strokeWidth > 0) {
    setColor(cr, style.stroke);
    cairo_set_line_width(cr, style.strokeWidth);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, style.fill);
  cairo_fill(cr);
}

double Dice::unit() {
  // splitmix64: the same sequence with every compiler and library.
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 gives a value from
  // 0 up to but not including 1.
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

// Uses one step of the sequence per call, so an added or removed call shifts the values that
// follow. For -1 to 1, a unit of 0.75 gives 0.5.
double Dice::range(double low, double high) { return low + (high - low) * unit(); }

}  // namespace kz::art
