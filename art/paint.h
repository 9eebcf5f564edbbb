#pragma once
// Drawing helpers shared by every family of art: colours of the house palette,
// rounded paths, shaded fills with the dark outline, gold trim, glows and text
// in the game's font. Everything draws into a Cairo context.

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kz::art {

struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgb hex(std::uint32_t value, double alpha = 1.0) {
  return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, alpha};
}

Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards a warm white
Rgb darker(Rgb c, double t);   // towards the outline ink
Rgb withAlpha(Rgb c, double alpha);

// The house palette: deep blue-violet nights, warm light, gold for rare things.
namespace tone {
inline constexpr Rgb ink = hex(0x1a1030);
inline constexpr Rgb night = hex(0x1b1642);
inline constexpr Rgb dusk = hex(0x2c2466);
inline constexpr Rgb violet = hex(0x4b3a9a);
inline constexpr Rgb lilac = hex(0x8c7ad8);
inline constexpr Rgb gold = hex(0xf2b632);
inline constexpr Rgb goldLight = hex(0xffe38a);
inline constexpr Rgb goldDeep = hex(0xa8650f);
inline constexpr Rgb cream = hex(0xfff1d0);
inline constexpr Rgb parchment = hex(0xf1d9a6);
inline constexpr Rgb wood = hex(0x8a4f2a);
inline constexpr Rgb ember = hex(0xff7a2a);
inline constexpr Rgb ruby = hex(0xd8344a);
inline constexpr Rgb leaf = hex(0x4fbf5a);
inline constexpr Rgb sky = hex(0x4aa8ff);
inline constexpr Rgb white = hex(0xffffff);
}  // namespace tone

void setColor(cairo_t* cr, Rgb c);

// An image surface with its drawing context.
class Image {
 public:
  Image(int width, int height);
  ~Image();
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool writePng(const std::string& path) const;

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Saves the context on construction and restores it on destruction.
class Saved {
 public:
  explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~Saved() { cairo_restore(cr_); }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  cairo_t* cr_;
};

// Paths (each starts a new path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDegrees = -90);

// Soft two-tone shading of the current path, lit from the top left; keeps the path.
void fillShaded(cairo_t* cr, Rgb base, double contrast = 0.28);
// Dark outline along the current path; keeps the path.
void outline(cairo_t* cr, double width, Rgb ink = tone::ink);
// The house shape: shaded fill, then the bold outline; clears the path.
void paintShape(cairo_t* cr, Rgb base, double outlineWidth, double contrast = 0.28);
// A gold band along the current path; clears the path.
void goldTrim(cairo_t* cr, double width);
// A soft radial light.
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double strength = 1.0);
// A glossy highlight, as on a lacquered or glass surface.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55);
// Fills the current path from one colour at y0 to another at y1; keeps the path.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
// A glossy sphere with its outline.
void orb(cairo_t* cr, double cx, double cy, double r, Rgb color, double outlineWidth);
// A soft ground shadow.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);

struct TextStyle {
  double size = 40;
  Rgb fill = tone::cream;
  Rgb stroke = tone::ink;
  double strokeWidth = 0;  // 0: no outline
};
// Text in the game's font, centred on (cx, cy).
void drawText(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style);

// The game's font file, read by every drawing thread; set once before drawing.
void setFontFile(std::string path);

// A small deterministic random source (the same numbers on every machine).
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  double unit();                          // [0, 1)
  double range(double low, double high);  // [low, high)

 private:
  std::uint64_t state_;
};

}  // namespace kz::art
