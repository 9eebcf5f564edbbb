// Large backdrops: the three playfields the fights and the walk to the next
// level scroll over, the korvel seal, the main menu's night and the market tent.

#include <cmath>
#include <string>
#include <tuple>

#include "art/jobs.h"

namespace kz::art {
namespace {

// The screen backdrops are painted for the tallest screen the game fills:
// the content's rows, and this many more above and below them.
constexpr double kContentRows = 1920, kBand = 300;

// Paints full-size backdrops with Cairo, layer upon layer from back to front, each layer covering
// what lies under it. A Land holds the colours, switches and seed that turn one set of layer
// functions into three different fields; drawLand fixes their order, and they agree on where the
// road runs through pathCenter. The seal, the menu night and the tent have their own drawing
// functions with mostly fixed coordinates. Scattered details come from Dice with fixed seeds, so
// adding or removing a draw shifts everything drawn later from the same Dice. addPlayfieldArt ties
// each drawing to its output path.
struct Land {
  Rgb groundTop, groundBottom;  // the field's colour, far to near
  // Bloom colours the flower petals; glint serves both the light on some bushes and the wide glow
  // of the ember cracks.
  Rgb path, tuft, bush, bloom, glint;
  bool embers;  // glowing cracks in the ground
  bool frost;   // snow drifts
  // Each layer multiplies this by its own factor (101, 7, 13, 17, 23, 29), so the layers of one
  // land do not share a sequence.
  std::uint64_t seed;
};

// The values are positional: seven colours in declaration order, then embers, frost and seed. A
// field added to Land in the middle must be added at the same place in all three lands.
const Land kMeadow{hex(0x1f2f5a), hex(0x2f5a55), hex(0x9a8a7a), hex(0x3f7a5a), hex(0x1f4a4a),
                   hex(0xffc8e0), hex(0xffe38a), false,         false,         1};
const Land kBadlands{hex(0x2a1a3a), hex(0x5a2a3a), hex(0x8a6a5a), hex(0x6a3a3a), hex(0x3a1a2a),
                     hex(0xff9a3a), hex(0xff7a2a), true,          false,         2};
const Land kFrost{hex(0x1a2a5a), hex(0x3a5a8a), hex(0xc8d8f0), hex(0x6a8ab8), hex(0x2a4a7a),
                  hex(0xe8f4ff), hex(0xbfe8ff), false,         true,          3};

// A field is the ground the fights stand on, and for tall screens more of it
// above (the walk to the next level scrolls the field 950 units down) and
// below (art/manifest.h). Each strip scatters its own tufts, bushes and stones; the margins
// keep theirs far enough from the field's rows that those stay as they are.
constexpr double kFieldRows = fieldRows, kFieldAbove = fieldRowsAbove, kFieldBelow = fieldRowsBelow;
struct Strip {
  double y0, y1;       // the rows things are scattered over
  std::uint64_t salt;  // 0 for the field itself
  // How many of `count` a strip of this size gets, the field itself all.
  int share(int count) const { return int(std::lround(count * (y1 - y0) / kFieldRows)); }
};
constexpr Strip kField{0, kFieldRows, 0};
constexpr double kMarginGap = 20;  // the margins' things stand this far from the field's rows
constexpr Strip kAbove{-kFieldAbove, -kMarginGap, 1000}, kBelow{kFieldRows + kMarginGap, kFieldRows + kFieldBelow, 2000};

// The road's middle at height y. The two waves add up to at most 150 either way, so it stays
// between 390 and 690 whatever the picture's width.
double pathCenter(double y) { return 540 + 110 * std::sin(y / 520.0) + 40 * std::sin(y / 190.0); }

// The margins' colours are the field's at its ends.
void ground(cairo_t* cr, double w, double h, const Land& land) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, land.groundTop.r, land.groundTop.g, land.groundTop.b);
  cairo_pattern_add_color_stop_rgb(p, 1, land.groundBottom.r, land.groundBottom.g, land.groundBottom.b);
  cairo_rectangle(cr, 0, -kFieldAbove, w, kFieldAbove + h + kFieldBelow);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Soft patches of light and shade; in a margin small ones, which reach no further.
void patches(cairo_t* cr, double w, const Land& land, const Strip& strip) {
  Dice dice(land.seed * 101 + strip.salt);
  const bool field = strip.salt == 0;
  for (int i = 0; i < strip.share(60) * (field ? 1 : 4); ++i) {
    double x = dice.range(0, w), y = dice.range(strip.y0, strip.y1);
    double r = field ? dice.range(120, 320) : dice.range(40, 70);
    glow(cr, x, y, r,
         dice.unit() < 0.5 ? withAlpha(lighter(land.groundBottom, 0.2), 0.18) : withAlpha(tone::night, 0.22));
  }
}

void road(cairo_t* cr, double h, const Land& land) {
  // On the field's own 20-unit steps, through the margins.
  const double top = -20 - 20 * std::ceil(kFieldAbove / 20), bottom = h + 20 + 20 * std::ceil(kFieldBelow / 20);
  auto edge = [&](double side) {
    for (double y = top; y <= bottom; y += 20)
      cairo_line_to(cr, pathCenter(y) + side * (150 + 18 * std::sin(y / 90.0)), y);
  };
  cairo_new_path(cr);
  edge(-1);
  for (double y = bottom; y >= top; y -= 20) cairo_line_to(cr, pathCenter(y) + (150 + 18 * std::sin(y / 90.0)), y);
  cairo_close_path(cr);
  setColor(cr, withAlpha(darker(land.path, 0.55), 0.9));
  cairo_set_line_width(cr, 16);
  cairo_stroke_preserve(cr);
  setColor(cr, withAlpha(mix(land.path, land.groundBottom, 0.3), 0.5));
  cairo_fill(cr);
}

void flagstones(cairo_t* cr, const Land& land, const Strip& strip) {
  Dice dice(land.seed * 7 + strip.salt);
  for (double y = strip.y0 + 10; y < strip.y1; y += 46) {
    for (int k = -2; k <= 2; ++k) {
      double x = pathCenter(y) + k * 58 + dice.range(-10, 10) + ((static_cast<int>(y / 46) % 2) ? 29 : 0);
      if (std::abs(x - pathCenter(y)) > 125) continue;
      roundedRect(cr, x - 24, y - 17 + dice.range(-4, 4), 48 + dice.range(-6, 6), 34, 12);
      setColor(cr, withAlpha(lighter(land.path, 0.1), 0.28));
      cairo_fill_preserve(cr);
      setColor(cr, withAlpha(darker(land.path, 0.5), 0.3));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  }
}

void tufts(cairo_t* cr, double w, const Land& land, const Strip& strip) {
  Dice dice(land.seed * 13 + strip.salt);
  for (int i = 0; i < strip.share(900); ++i) {
    double x = dice.range(0, w), y = dice.range(strip.y0, strip.y1);
    if (std::abs(x - pathCenter(y)) < 175) continue;
    double s = dice.range(8, 16);
    Rgb c = dice.unit() < 0.5 ? land.tuft : lighter(land.tuft, 0.15);
    cairo_new_path(cr);
    for (int blade = -1; blade <= 1; ++blade) {
      cairo_move_to(cr, x + blade * s * 0.4, y);
      cairo_line_to(cr, x + blade * s * 0.8, y - s * (blade == 0 ? 1.4 : 1.0));
    }
    setColor(cr, withAlpha(c, 0.8));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
  }
  for (int i = 0; i < strip.share(110); ++i) {
    double x = dice.range(0, w), y = dice.range(strip.y0, strip.y1);
    if (std::abs(x - pathCenter(y)) < 175) continue;
    double r = dice.range(5, 8);
    for (int petal = 0; petal < 5; ++petal) {
      double a = petal * 2 * M_PI / 5;
      cairo_new_path(cr);
      cairo_arc(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.7, 0, 2 * M_PI);
      setColor(cr, withAlpha(land.bloom, 0.6));
      cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r * 0.55, 0, 2 * M_PI);
    setColor(cr, tone::goldLight);
    cairo_fill(cr);
  }
}

void bushes(cairo_t* cr, double w, const Land& land, const Strip& strip) {
  Dice dice(land.seed * 17 + strip.salt);
  for (double y = strip.y0 + 60; y < strip.y1; y += dice.range(120, 200)) {
    for (int side : {0, 1}) {
      double x = side == 0 ? dice.range(-40, 150) : dice.range(w - 150, w + 40);
      double r = dice.range(60, 105);
      groundShadow(cr, x + 14, y + r * 0.55, r * 1.1, r * 0.45, 0.45);
      for (int k = 0; k < 3; ++k) {
        double bx = x + (k - 1) * r * 0.55, by = y - (k == 1 ? r * 0.25 : 0), br = r * (k == 1 ? 0.8 : 0.62);
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        paintShape(cr, land.bush, 6, 0.3);
      }
      if (dice.unit() < 0.5) {
        glow(cr, x, y - r * 0.2, r * 0.5, withAlpha(land.glint, 0.25));
      }
    }
  }
  // Stones by the road.
  for (int i = 0; i < strip.share(40); ++i) {
    double y = dice.range(strip.y0, strip.y1), side = dice.unit() < 0.5 ? -1 : 1;
    double x = pathCenter(y) + side * dice.range(185, 300);
    double r = dice.range(14, 30);
    ellipse(cr, x, y, r * 1.3, r);
    paintShape(cr, mix(land.frost ? hex(0xd8e8ff) : hex(0x7a7490), land.groundBottom, 0.35), 5, 0.3);
  }
}

// A crack runs up to 350 units down from where it starts: above the field
// it starts that much higher.
void embers(cairo_t* cr, double w, const Land& land, const Strip& strip) {
  Dice dice(land.seed * 23 + strip.salt);
  const double lead = strip.y1 <= 0 ? 350 : 0;
  for (int i = 0; i < std::max(1, strip.share(28)); ++i) {
    double x = dice.range(0, w), y = dice.range(strip.y0 - lead, strip.y1 - lead);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    for (int k = 0; k < 5; ++k) {
      x += dice.range(-60, 60);
      y += dice.range(20, 70);
      cairo_line_to(cr, x, y);
    }
    setColor(cr, withAlpha(land.glint, 0.35));
    cairo_set_line_width(cr, 18);
    cairo_stroke_preserve(cr);
    setColor(cr, withAlpha(tone::goldLight, 0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
}

void snowDrifts(cairo_t* cr, double w, const Land& land, const Strip& strip) {
  Dice dice(land.seed * 29 + strip.salt);
  for (int i = 0; i < strip.share(70); ++i) {
    double x = dice.range(0, w), y = dice.range(strip.y0, strip.y1);
    if (std::abs(x - pathCenter(y)) < 170) continue;
    ellipse(cr, x, y, dice.range(40, 110), dice.range(16, 34));
    setColor(cr, withAlpha(hex(0xeef6ff), 0.4));
    cairo_fill(cr);
  }
}

void vignette(cairo_t* cr, double w, double h) {
  for (int side : {0, 1}) {
    cairo_pattern_t* p = cairo_pattern_create_linear(side ? w : 0, 0, side ? w - 260 : 260, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, tone::night.r, tone::night.g, tone::night.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, tone::night.r, tone::night.g, tone::night.b, 0);
    cairo_rectangle(cr, 0, -kFieldAbove, w, kFieldAbove + h + kFieldBelow);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

void drawLand(Image& image, const Land& land) {
  cairo_t* cr = image.cr();
  const double w = image.width(), h = kFieldRows;
  cairo_translate(cr, 0, kFieldAbove);
  ground(cr, w, h, land);
  const Strip strips[] = {kField, kAbove, kBelow};
  for (const Strip& strip : strips) patches(cr, w, land, strip);
  for (const Strip& strip : strips) {
    if (land.embers) embers(cr, w, land, strip);
    if (land.frost) snowDrifts(cr, w, land, strip);
  }
  road(cr, h, land);
  for (const Strip& strip : strips) flagstones(cr, land, strip);
  for (const Strip& strip : strips) tufts(cr, w, land, strip);
  for (const Strip& strip : strips) bushes(cr, w, land, strip);
  vignette(cr, w, h);
}

// The korvel: a great golden seal that rises over the field when a level falls.
void drawKorvel(Image& image) {
  cairo_t* cr = image.cr();
  // Everything is measured from (400, 400) with radii up to 400, which fills an 800 by 800
  // picture; the image's own size is not consulted.
  const double c = 400;
  glow(cr, c, c, 400, withAlpha(tone::goldLight, 0.55));
  for (int i = 0; i < 24; ++i) {
    double a = 2 * M_PI * i / 24;
    polygon(cr, {{c, c},
                 {c + 398 * std::cos(a - 0.05), c + 398 * std::sin(a - 0.05)},
                 {c + 398 * std::cos(a + 0.05), c + 398 * std::sin(a + 0.05)}});
    // The rays keep their full strength out to radius 300 and fade to nothing at their tips. The
    // disc painted next covers them up to 330.
    cairo_pattern_t* ray = cairo_pattern_create_radial(c, c, 300, c, c, 398);
    cairo_pattern_add_color_stop_rgba(ray, 0, 1, 0.92, 0.6, 0.6);
    cairo_pattern_add_color_stop_rgba(ray, 1, 1, 0.92, 0.6, 0);
    cairo_set_source(cr, ray);
    cairo_fill(cr);
    cairo_pattern_destroy(ray);
  }
  cairo_new_path(cr);
  cairo_arc(cr, c, c, 330, 0, 2 * M_PI);
  // The small inner circle sits 80 above the centre, which places the light part of the disc high,
  // as if lit from above.
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c - 80, 40, c, c, 330);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.45, 0.35, 0.85, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.12, 0.08, 0.32, 0.95);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (double r : {330.0, 268.0, 150.0}) {
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    goldTrim(cr, r > 300 ? 22 : 12);
  }
  // A ring of runes between the two outer bands.
  Dice dice(42);
  for (int i = 0; i < 20; ++i) {
    double a = 2 * M_PI * i / 20;
    Saved saved(cr);
    // 299 is halfway between the bands at 330 and 268. The quarter turn added to the angle points
    // each rune's top outwards, and Saved undoes both changes before the next rune.
    cairo_translate(cr, c + 299 * std::cos(a), c + 299 * std::sin(a));
    cairo_rotate(cr, a + M_PI / 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -16);
    cairo_line_to(cr, 0, 16);
    // One arm leaves the upper half of the stave and one the lower, each to a side chosen by the
    // dice.
    cairo_move_to(cr, 0, dice.range(-14, 0));
    cairo_line_to(cr, dice.unit() < 0.5 ? -11 : 11, dice.range(-16, 12));
    cairo_move_to(cr, 0, dice.range(2, 14));
    cairo_line_to(cr, dice.unit() < 0.5 ? -10 : 10, dice.range(4, 16));
    setColor(cr, tone::goldLight);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  // The eight-pointed star of Korvel with its crowned heart.
  starPath(cr, c, c, 250, 110, 8, -90);
  fillShaded(cr, tone::gold, 0.35);
  outline(cr, 10);
  cairo_new_path(cr);
  // A turn of 22.5 degrees, half the 45 between points, puts this faint second star's points over
  // the first one's valleys.
  starPath(cr, c, c, 250, 110, 8, -67.5);
  setColor(cr, withAlpha(tone::goldLight, 0.35));
  cairo_fill(cr);
  cairo_new_path(cr);
  // Radius 105 stays just within the star's valleys at 110.
  cairo_arc(cr, c, c, 105, 0, 2 * M_PI);
  paintShape(cr, hex(0x5a3ab8), 10);
  glow(cr, c, c, 100, withAlpha(tone::lilac, 0.7));
  drawText(cr, "K", c, c + 6, {.size = 150, .fill = tone::goldLight, .stroke = tone::ink, .strokeWidth = 16});
}

void starField(cairo_t* cr, double w, double h, std::uint64_t seed, int count) {
  Dice dice(seed);
  for (int i = 0; i < count; ++i) {
    double x = dice.range(0, w), y = dice.range(0, h), r = dice.range(1.2, 3.4);
    glow(cr, x, y, r * 3, withAlpha(tone::cream, dice.range(0.3, 0.9)));
    // Only the largest stars sparkle: (3.4 - 3) / (3.4 - 1.2), or about 18 in 100.
    if (r > 3) {
      starPath(cr, x, y, r * 3, r * 0.8, 4, 0);
      setColor(cr, withAlpha(tone::white, 0.8));
      cairo_fill(cr);
    }
  }
}

// Draws one ridge from beyond the left edge to beyond the right, closed 600 below baseY so that
// its lower outline lies well under the slopes.
void mountains(cairo_t* cr, double w, double baseY, double height, Rgb color, std::uint64_t seed) {
  Dice dice(seed);
  cairo_new_path(cr);
  cairo_move_to(cr, -60, baseY + 600);
  double x = -60, y = baseY - dice.range(0, 0.3) * height;
  cairo_line_to(cr, x, y);
  // Each pass adds one peak, at 0.6 to 1.0 of height, and one saddle, at 0.1 to 0.3. With baseY
  // 1400 and height 420, peaks lie between y 980 and 1148.
  while (x <= w + 60) {
    // Rounded peaks and saddles.
    double peakX = x + dice.range(170, 260), peakY = baseY - dice.range(0.6, 1.0) * height;
    double nextX = peakX + dice.range(170, 260), nextY = baseY - dice.range(0.1, 0.3) * height;
    // The first control point goes 45% of the way across but only 20% of the way up, so the slope
    // starts gently; the second, just below the peak, blunts the crest.
    cairo_curve_to(cr, x + (peakX - x) * 0.45, y - (y - peakY) * 0.2, peakX - 26, peakY + 8, peakX, peakY);
    cairo_curve_to(cr, peakX + 26, peakY + 8, nextX - (nextX - peakX) * 0.45, nextY - (nextY - peakY) * 0.2, nextX,
                   nextY);
    x = nextX;
    y = nextY;
  }
  cairo_line_to(cr, w + 60, baseY + 600);
  cairo_close_path(cr);
  verticalGradient(cr, baseY - height, baseY + 200, lighter(color, 0.12), darker(color, 0.3));
  outline(cr, 6);
  // The gradient and the outline both keep the path, so it is cleared here for whatever is drawn
  // next.
  cairo_new_path(cr);
}

void castle(cairo_t* cr, double cx, double baseY, Rgb color) {
  // The roof overhangs by 10 on each side and rises 1.1 times the width. The middle tower, 100
  // wide and 380 high on a base at 1560, has its body's top at 1180 and its tip at 1070.
  auto tower = [&](double x, double width, double height) {
    roundedRect(cr, x - width / 2, baseY - height, width, height, 4);
    paintShape(cr, color, 6, 0.25);
    polygon(cr, {{x - width / 2 - 10, baseY - height},
                 {x, baseY - height - width * 1.1},
                 {x + width / 2 + 10, baseY - height}});
    paintShape(cr, darker(tone::ruby, 0.35), 6, 0.25);
    roundedRect(cr, x - 7, baseY - height + 30, 14, 24, 7);
    setColor(cr, tone::goldLight);
    cairo_fill(cr);
    glow(cr, x, baseY - height + 42, 30, withAlpha(tone::goldLight, 0.5));
  };
  // The wall comes first so that the towers stand in front of it; the row of windows comes last
  // and shows over the middle tower too.
  roundedRect(cr, cx - 170, baseY - 170, 340, 170, 4);
  paintShape(cr, color, 6, 0.25);
  tower(cx - 170, 70, 260);
  tower(cx + 170, 70, 260);
  tower(cx, 100, 380);
  for (int i = -2; i <= 2; ++i) {
    roundedRect(cr, cx + i * 52 - 8, baseY - 120, 16, 26, 8);
    setColor(cr, tone::goldLight);
    cairo_fill(cr);
  }
}

// The near hill's glow-flowers, `count` of them between y0 and y1.
void glowFlowers(cairo_t* cr, double w, double y0, double y1, int count, std::uint64_t seed) {
  Dice dice(seed);
  for (int i = 0; i < count; ++i) {
    double x = dice.range(0, w), y = dice.range(y0, y1);
    glow(cr, x, y, dice.range(10, 22), withAlpha(i % 3 ? tone::goldLight : tone::lilac, 0.6));
  }
}

void drawMainMenu(Image& image) {
  cairo_t* cr = image.cr();
  const double w = image.width(), h = kContentRows;
  cairo_translate(cr, 0, kBand);
  // The night goes on above in its darkest blue, and the hill below in its deepest shade.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.07, 0.05, 0.2);
  cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.24, 0.16, 0.46);
  cairo_pattern_add_color_stop_rgb(sky, 0.8, 0.55, 0.3, 0.45);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.2, 0.12, 0.3);
  cairo_rectangle(cr, 0, -kBand, w, h + 2 * kBand);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  starField(cr, w, h * 0.7, 77, 220);
  // More stars above, none so near the content's edge that its rows change.
  cairo_save(cr);
  cairo_translate(cr, 0, -kBand);
  starField(cr, w, kBand - 15, 78, 50);
  cairo_restore(cr);
  // The moon.
  // The moon, high in a corner, clear of the title.
  glow(cr, 890, 190, 240, withAlpha(tone::goldLight, 0.35));
  cairo_new_path(cr);
  cairo_arc(cr, 890, 190, 95, 0, 2 * M_PI);
  paintShape(cr, hex(0xfff0c8), 8, 0.2);
  for (auto [x, y, r] : {std::tuple{866.0, 166.0, 18.0}, {920.0, 222.0, 13.0}, {905.0, 150.0, 8.0}}) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, withAlpha(hex(0xe8d0a0), 0.8));
    cairo_fill(cr);
  }
  mountains(cr, w, 1400, 420, hex(0x3a2a6a), 5);
  mountains(cr, w, 1560, 220, hex(0x2c2058), 6);
  castle(cr, 540, 1560, hex(0x2a2050));
  // The near hill with its glow-flowers.
  cairo_new_path(cr);
  cairo_move_to(cr, -20, 1640);
  cairo_curve_to(cr, 300, 1540, 700, 1600, w + 20, 1560);
  cairo_line_to(cr, w + 20, h + kBand + 20);
  cairo_line_to(cr, -20, h + kBand + 20);
  cairo_close_path(cr);
  verticalGradient(cr, 1540, h, hex(0x2a1e5a), hex(0x0e0a24));
  outline(cr, 6);
  cairo_new_path(cr);
  glowFlowers(cr, w, 1650, h, 70, 9);
  // Below, the flowers go on down the hill, clear of the content's rows.
  constexpr double kLargestGlow = 22;
  glowFlowers(cr, w, h + kLargestGlow + 2, h + kBand, 80, 10);
}

void drawMarketTent(Image& image) {
  cairo_t* cr = image.cr();
  const double w = image.width(), h = kContentRows;
  cairo_translate(cr, 0, kBand);
  cairo_rectangle(cr, 0, -kBand, w, h + 2 * kBand);
  verticalGradient(cr, 0, h, hex(0x3a1a4a), hex(0x140c2a));
  cairo_new_path(cr);
  // Tent stripes fanning from the peak, above the valance; below the
  // content's rows each goes on along its own edges.
  const double apexX = w / 2, apexY = -200, reach = (h + kBand - apexY) / (h - apexY);
  auto below = [&](double x) { return std::pair{apexX + (x - apexX) * reach, h + kBand}; };
  for (int i = 0; i < 12; ++i) {
    double x0 = i * w / 12 * 1.6 - w * 0.3, x1 = (i + 1) * w / 12 * 1.6 - w * 0.3;
    const Rgb colour = withAlpha(i % 2 ? hex(0xa82a4a) : hex(0xf1d9a6), 0.16);
    polygon(cr, {{apexX, apexY}, {x0, h}, {x1, h}});
    setColor(cr, colour);
    cairo_fill(cr);
    polygon(cr, {{x0, h}, below(x0), below(x1), {x1, h}});
    setColor(cr, colour);
    cairo_fill(cr);
  }
  // The scalloped valance at the top.
  for (int i = 0; i < 9; ++i) {
    double x = i * w / 8;
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 16, 0);
    cairo_line_to(cr, x + w / 16, 0);
    cairo_line_to(cr, x + w / 16, 90);
    cairo_arc(cr, x, 90, w / 16, 0, M_PI);
    cairo_close_path(cr);
    paintShape(cr, i % 2 ? tone::cream : tone::ruby, 7);
  }
  // Lanterns.
  for (double x : {130.0, 950.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, 90);
    cairo_line_to(cr, x, 200);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    glow(cr, x, 250, 140, withAlpha(tone::goldLight, 0.5));
    roundedRect(cr, x - 32, 200, 64, 90, 20);
    paintShape(cr, tone::gold, 6);
    roundedRect(cr, x - 18, 214, 36, 62, 12);
    setColor(cr, tone::cream);
    cairo_fill(cr);
  }
  // The counter along the bottom, and below it the board under it.
  constexpr double kCounterEnd = 30;  // below the content's rows
  roundedRect(cr, -20, h, w + 40, kBand + kCounterEnd, 20);
  paintShape(cr, tone::wood, 8);
  roundedRect(cr, -20, h - 330, w + 40, 330 + kCounterEnd, 20);
  paintShape(cr, tone::wood, 8);
  roundedRect(cr, -20, h - 350, w + 40, 40, 12);
  paintShape(cr, tone::gold, 7);
  for (int i = 1; h - 330 + i * 80 < h + kBand; ++i) {
    if (std::abs(h - 330 + i * 80 - (h + kCounterEnd)) < 45) continue;  // where the two boards meet
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h - 330 + i * 80);
    cairo_line_to(cr, w, h - 330 + i * 80);
    setColor(cr, withAlpha(darker(tone::wood, 0.5), 0.6));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
}

}  // namespace

void addPlayfieldArt(Jobs& jobs) {
  // The lambdas capture nothing and the lands live as long as the program, so the jobs can run
  // after this function has returned. Mind the similar names: map_to2 is the badlands, map_2 the
  // frost.
  jobs.push_back({"images/bg.png", [](Image& image) { drawLand(image, kMeadow); }});
  jobs.push_back({"images/map_to2.png", [](Image& image) { drawLand(image, kBadlands); }});
  jobs.push_back({"images/map_2.png", [](Image& image) { drawLand(image, kFrost); }});
  jobs.push_back({"images/korvel.png", drawKorvel});
  jobs.push_back({"images/mainmenu.png", drawMainMenu});
  jobs.push_back({"images/market_bg.png", drawMarketTent});
}

}  // namespace kz::art
