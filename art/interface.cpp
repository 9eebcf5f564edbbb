// The interface: sheets and windows, buttons, switches and bars, the coin and
// experience badges, the digit sheets, the flags and the small map pieces.
// Buttons that carry a text drawn by the game are left blank.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "art/jobs.h"

namespace kz::art {
namespace {

// Each image is a job, a path paired with a function that paints it, and addInterfaceArt queues
// the jobs without drawing anything. When a job runs, its painter gets the image's cairo context
// and size and works from back to front: shadow or body, shading, gold rim, then symbols and
// highlights. Panels, plates, round buttons and troughs are shared bases that the small draw
// functions call with their own sizes and colours. The context is the state they share: path,
// colour, line width, dash, clip and transform carry over from one call to the next. That is why
// paths are cleared or rebuilt between steps and why transforms and clips sit inside a Saved
// block.
const Rgb kPanelTop = hex(0x3a2f80);
const Rgb kPanelBottom = hex(0x1c1648);
const Rgb kButtonWood = hex(0x8a4a1e);

// A corner flourish of the gold frame.
void cornerOrnament(cairo_t* cr, double x, double y, double size, double turn) {
  // The flourish is drawn for a top left corner and turned into place, so the transform has to be
  // undone afterwards.
  Saved saved(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, size);
  // The curve runs from below the corner to its right and bends in towards the corner point at the
  // origin.
  cairo_curve_to(cr, 0, size * 0.3, size * 0.3, 0, size, 0);
  goldTrim(cr, size * 0.12);
  // A diamond on the corner point itself, reaching 0.28 of the size each way.
  polygon(cr, {{0, -size * 0.28}, {size * 0.28, 0}, {0, size * 0.28}, {-size * 0.28, 0}});
  paintShape(cr, tone::goldLight, size * 0.06);
}

// The house window: a deep night panel in a gold frame with ornate corners.
void framedPanel(cairo_t* cr, double w, double h, double radius, double frame, Rgb top, Rgb bottom) {
  // The margin leaves room for the gold trim, which is drawn along the panel's edge. A frame of 26
  // gives a margin of 20.8.
  double m = frame * 0.8;
  roundedRect(cr, m, m, w - 2 * m, h - 2 * m, radius);
  verticalGradient(cr, m, h - m, top, bottom);
  {
    // A soft inner light near the top.
    Saved saved(cr);
    // The clip takes the panel's path, still current after the gradient, and uses it up; the trim
    // below therefore builds the path again. Leaving the block lifts the clip, so the trim is not
    // cut in half along the edge.
    cairo_clip(cr);
    glow(cr, w / 2, h * 0.18, std::min(w, h) * 0.6, withAlpha(tone::lilac, 0.25));
    // Faint star-dust woven into the cloth.
    Dice dice(static_cast<std::uint64_t>(w * 7 + h));
    // One star for every 9000 square units: a panel of 900 by 600 gets 60.
    for (int i = 0; i < static_cast<int>(w * h / 9000); ++i) {
      double x = dice.range(m, w - m), y = dice.range(m, h - m), r = dice.range(2, 5);
      starPath(cr, x, y, r, r * 0.35, 4, 0);
      setColor(cr, withAlpha(tone::goldLight, dice.range(0.05, 0.16)));
      cairo_fill(cr);
    }
  }
  roundedRect(cr, m, m, w - 2 * m, h - 2 * m, radius);
  goldTrim(cr, frame * 0.6);
  // A thin second line inside the trim. Its corner radius shrinks with the inset so that the
  // curves stay roughly parallel: radius 40 with frame 18 gives 22, and the floor of 2 covers
  // thick frames on tight corners.
  roundedRect(cr, m + frame * 0.9, m + frame * 0.9, w - 2 * m - frame * 1.8, h - 2 * m - frame * 1.8,
              std::max(2.0, radius - frame));
  setColor(cr, withAlpha(tone::goldLight, 0.45));
  // The floor of 1.5 keeps the line visible on thin frames; it takes over below a frame of 12.5.
  cairo_set_line_width(cr, std::max(1.5, frame * 0.12));
  cairo_stroke(cr);
  // The ornaments sit 1.4 frames in from each corner and are turned by a further quarter for each
  // corner, clockwise from the top left.
  double o = frame * 1.4, s = frame * 2.2;
  cornerOrnament(cr, o, o, s, 0);
  cornerOrnament(cr, w - o, o, s, M_PI / 2);
  cornerOrnament(cr, w - o, h - o, s, M_PI);
  cornerOrnament(cr, o, h - o, s, 3 * M_PI / 2);
}

// A plate for buttons whose words the game writes: warm wood in gold.
void buttonPlate(cairo_t* cr, double w, double h, Rgb base) {
  // A fixed margin that leaves space for the gold rim whatever the button's size.
  double m = 7;
  roundedRect(cr, m, m, w - 2 * m, h - 2 * m, h * 0.32);
  fillShaded(cr, base, 0.3);
  cairo_new_path(cr);
  // The highlight sits at 30% of the height, so the light seems to come from above.
  gloss(cr, w / 2, h * 0.3, w * 0.38, h * 0.16, 0.35);
  roundedRect(cr, m + 9, m + 9, w - 2 * m - 18, h - 2 * m - 18, h * 0.24);
  setColor(cr, withAlpha(tone::goldLight, 0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The outline is built again for the rim, which goes on after the fill and covers its edge.
  roundedRect(cr, m, m, w - 2 * m, h - 2 * m, h * 0.32);
  goldTrim(cr, 6);
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // A small bead near each end, 0.3 of the height in from the side, so it keeps its place beside
    // the rounded end on plates of different widths.
    cairo_arc(cr, w / 2 + side * (w / 2 - h * 0.3), h / 2, h * 0.05, 0, 2 * M_PI);
    paintShape(cr, tone::goldLight, 1.5);
  }
}

// A round button with a symbol drawn by `symbol` around the centre.
void roundButton(cairo_t* cr, double size, Rgb base, const std::function<void(cairo_t*, double c, double r)>& symbol) {
  // The disc leaves 7% of the size free on each side for the rim and shadow. A size of 100 gives a
  // centre of 50 and a radius of 43.
  double c = size / 2, r = size / 2 - size * 0.07;
  groundShadow(cr, c, c + r * 0.12, r * 1.02, r * 1.0, 0.35);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  fillShaded(cr, base, 0.32);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  goldTrim(cr, size * 0.045);
  gloss(cr, c, c - r * 0.5, r * 0.62, r * 0.3, 0.4);
  // The symbol comes last, above the gloss. It receives the centre, used for both x and y, and the
  // disc's radius, so symbols written in fractions of r fit buttons of different sizes.
  symbol(cr, c, r);
}

// Fills and outlines the current path in cream with a bold ink edge: the symbol style.
void symbolFill(cairo_t* cr, double r, Rgb fill = tone::cream) {
  // The same path is shaded and then outlined, so both follow one shape. It is cleared at the end
  // so that the next part of a symbol does not join on to it.
  fillShaded(cr, fill, 0.15);
  outline(cr, r * 0.1);
  cairo_new_path(cr);
}

void arrowSymbol(cairo_t* cr, double c, double r, int direction) {
  Saved saved(cr);
  cairo_translate(cr, c, c);
  // The arrow below points right; a negative direction mirrors it about the centre.
  if (direction < 0) cairo_scale(cr, -1, 1);
  polygon(cr, {{-r * 0.5, -r * 0.18},
               {0, -r * 0.18},
               {0, -r * 0.48},
               {r * 0.52, 0},
               {0, r * 0.48},
               {0, r * 0.18},
               {-r * 0.5, r * 0.18}});
  symbolFill(cr, r);
}

void gearPath(cairo_t* cr, double c, double outer, double inner, int teeth) {
  cairo_new_path(cr);
  // Each tooth takes four points, two on the outer radius and two on the inner. Eight teeth make
  // 32 points, 11.25 degrees apart.
  for (int i = 0; i < teeth * 4; ++i) {
    double a = 2 * M_PI * i / (teeth * 4);
    double rr = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
    // On an empty path cairo treats the first line_to as a move_to, so no separate starting point
    // is needed.
    cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

void speakerSymbol(cairo_t* cr, double c, double r) {
  polygon(cr, {{c - r * 0.55, c - r * 0.2},
               {c - r * 0.3, c - r * 0.2},
               {c + r * 0.05, c - r * 0.5},
               {c + r * 0.05, c + r * 0.5},
               {c - r * 0.3, c + r * 0.2},
               {c - r * 0.55, c + r * 0.2}});
  symbolFill(cr, r);
  // Two sound waves, at 0.3 and 0.52 of r, each opening about 46 degrees above and below the
  // level.
  for (int i = 0; i < 2; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, c + r * 0.05, c, r * (0.3 + 0.22 * i), -0.8, 0.8);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, r * 0.2);
    // The path is kept for a second, thinner stroke in cream. The wider ink stroke shows on both
    // sides of it, by (0.2 - 0.09) / 2 = 0.055 r, which gives an open line the same edged look as
    // the filled symbols.
    cairo_stroke_preserve(cr);
    setColor(cr, tone::cream);
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke(cr);
  }
}

void noteSymbol(cairo_t* cr, double c, double r) {
  // Both stems and the beam are one outline, so no ink edge crosses where they meet. The two heads
  // are drawn afterwards and cover the feet of the stems.
  polygon(cr, {{c - r * 0.15, c + r * 0.35},
               {c - r * 0.15, c - r * 0.5},
               {c + r * 0.5, c - r * 0.62},
               {c + r * 0.5, c + r * 0.2},
               {c + r * 0.38, c + r * 0.2},
               {c + r * 0.38, c - r * 0.38},
               {c - r * 0.03, c - r * 0.3},
               {c - r * 0.03, c + r * 0.35}});
  symbolFill(cr, r);
  ellipse(cr, c - r * 0.3, c + r * 0.38, r * 0.2, r * 0.15);
  symbolFill(cr, r);
  ellipse(cr, c + r * 0.3, c + r * 0.22, r * 0.2, r * 0.15);
  symbolFill(cr, r);
}

// ---- digits ------------------------------------------------------------------

void drawDigits(Image& image, Rgb fill, Rgb edge) {
  // The layout is that of numbers.png for both colour sets, so redNumbers.png has to have the same
  // frames. The frame number is the digit drawn.
  eachFrame(image, assetAt("images/numbers.png"), [&](int digit) {
    std::string text = std::to_string(digit);
    // First a thick ink border two units lower, in the edge colour, then the bright face above it:
    // the part left showing below gives the digit its depth.
    drawText(image.cr(), text, 32, 33, {.size = 58, .fill = edge, .stroke = tone::ink, .strokeWidth = 12});
    drawText(image.cr(), text, 32, 31, {.size = 58, .fill = fill, .stroke = edge, .strokeWidth = 3});
  });
}

// ---- bars --------------------------------------------------------------------

// A long bar drawn whole and cut into its sheet's slices.
void slicedBar(Image& image, const Asset& layout, Rgb from, Rgb to) {
  eachFrame(image, layout, [&](int frame) {
    cairo_t* cr = image.cr();
    // Runs from 0 on the first slice to 1 on the last, so the ends get exactly the two given
    // colours; with 11 slices, slice 5 is the even mix. The sheet needs at least two slices, or
    // this divides zero by zero.
    double t = static_cast<double>(frame) / (layout.frameCount - 1);
    Rgb c = mix(from, to, t);
    double h = layout.frameHeight;
    cairo_rectangle(cr, 0, 0, layout.frameWidth, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb hi = lighter(c, 0.45), lo = darker(c, 0.35);
    // The shading runs from a light top through the slice's colour at 45% to a darker foot. It is
    // the same in each slice, so slices set side by side read as one bar.
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the one taken when
    // it was created.
    cairo_pattern_destroy(p);
    // A pale strip from 12% to 24% of the height, the full width of the slice, so it runs on
    // unbroken into the next one.
    cairo_rectangle(cr, 0, h * 0.12, layout.frameWidth, h * 0.12);
    setColor(cr, withAlpha(tone::white, 0.35));
    cairo_fill(cr);
  });
}

// A dark trough in a gold rim, for bars that the game fills.
void trough(cairo_t* cr, double w, double h, double innerW, double innerH) {
  // The ends are fully round up to a height of 50, where half the inner height reaches 18; taller
  // bars keep that radius.
  double corner = std::min((h - 14) / 2, 18.0);
  roundedRect(cr, 7, 7, w - 14, h - 14, corner);
  fillShaded(cr, hex(0x6a4a1a), 0.2);
  cairo_new_path(cr);
  roundedRect(cr, 7, 7, w - 14, h - 14, corner);
  goldTrim(cr, 5);
  // The slot is centred in the image, so a filling of the same size can be centred over it too.
  roundedRect(cr, (w - innerW) / 2, (h - innerH) / 2, innerW, innerH, 6);
  verticalGradient(cr, (h - innerH) / 2, (h + innerH) / 2, hex(0x0e0a26), hex(0x2a2260));
  outline(cr, 2.5);
  cairo_new_path(cr);
}

// ---- badges ----------------------------------------------------------------

void coin(cairo_t* cr, double size) {
  // The widths and the letter are designed for a coin of 140 units, and k scales them. At size 80,
  // k is about 0.57 and the outline of 6 becomes about 3.4.
  double c = size / 2, r = size * 0.46, k = size / 140.0;
  groundShadow(cr, c, c + r * 0.08, r * 1.02, r, 0.3);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  fillShaded(cr, tone::goldDeep, 0.25);
  outline(cr, 6 * k);
  cairo_new_path(cr);
  // The face is smaller than the coin, which leaves a ring of deep gold for the beads.
  cairo_arc(cr, c, c, r * 0.84, 0, 2 * M_PI);
  // The bright centre is set up and to the left of the middle, which makes the face look domed and
  // lit from that side.
  cairo_pattern_t* p = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.35, r * 0.05, c, c, r * 0.9);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.96, 0.7);
  cairo_pattern_add_color_stop_rgb(p, 0.5, tone::gold.r, tone::gold.g, tone::gold.b);
  cairo_pattern_add_color_stop_rgb(p, 1, tone::goldDeep.r, tone::goldDeep.g, tone::goldDeep.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  outline(cr, 3.5 * k, darker(tone::goldDeep, 0.3));
  cairo_new_path(cr);
  // Beads round the rim.
  for (int i = 0; i < 24; ++i) {
    // The beads are 15 degrees apart at 0.92 of the radius, halfway across the ring between the
    // face at 0.84 and the edge.
    double a = 2 * M_PI * i / 24;
    cairo_new_path(cr);
    cairo_arc(cr, c + r * 0.92 * std::cos(a), c + r * 0.92 * std::sin(a), 2.4 * k, 0, 2 * M_PI);
    setColor(cr, tone::goldLight);
    cairo_fill(cr);
  }
  // The letter is drawn twice: first in deep gold, two units right and three down at full size, as
  // the shadow of the one that follows.
  drawText(cr, "K", c + 2 * k, c + 4 * k, {.size = 78 * k, .fill = tone::goldDeep});
  drawText(cr, "K", c, c + 1 * k,
           {.size = 78 * k, .fill = tone::goldLight, .stroke = darker(tone::goldDeep, 0.3), .strokeWidth = 4 * k});
  gloss(cr, c - r * 0.2, c - r * 0.55, r * 0.45, r * 0.18, 0.55);
}

void xpBadge(cairo_t* cr, double size) {
  double c = size / 2;
  // The glow goes down first, so the star covers its bright middle and only the part around it
  // shows.
  glow(cr, c, c, c, withAlpha(tone::lilac, 0.6));
  starPath(cr, c, c, size * 0.46, size * 0.3, 8, -90);
  fillShaded(cr, hex(0x7a5ae8), 0.35);
  outline(cr, 5);
  cairo_new_path(cr);
  // The star's path is built a second time with the same numbers, so the gold trim lies exactly on
  // the ink outline.
  starPath(cr, c, c, size * 0.46, size * 0.3, 8, -90);
  goldTrim(cr, 3);
  drawText(cr, "XP", c, c + 2, {.size = size * 0.3, .fill = tone::goldLight, .stroke = tone::ink, .strokeWidth = 6});
}

// ---- flags -------------------------------------------------------------------

void flagFrame(cairo_t* cr, double w, double h, const std::function<void()>& paint) {
  {
    // The clip rounds the corners, so the paint functions can fill plain rectangles to the edges.
    // It ends with this block, since the outline below would otherwise lose its outer half.
    Saved saved(cr);
    roundedRect(cr, 2, 2, w - 4, h - 4, 5);
    cairo_clip(cr);
    paint();
    // The gloss comes after the flag's colours but inside the clip, so it cannot spill over the
    // corners.
    gloss(cr, w / 2, h * 0.25, w * 0.45, h * 0.2, 0.3);
  }
  roundedRect(cr, 2, 2, w - 4, h - 4, 5);
  outline(cr, 2.5);
}

void turkishFlag(cairo_t* cr, double w, double h) {
  flagFrame(cr, w, h, [&] {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0xe30a17));
    cairo_fill(cr);
    // Measures follow the height, apart from the crescent's place across the flag.
    double cy = h / 2, cx = w * 0.36, r = h * 0.25;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, tone::white);
    cairo_fill(cr);
    cairo_new_path(cr);
    // A disc in the field's colour cuts the crescent out of the white one, so the two reds must
    // match. It has 0.8 of the radius and sits 0.25 r to the right, leaving the crescent 0.45 r
    // thick on the left and open on the right.
    cairo_arc(cr, cx + r * 0.25, cy, r * 0.8, 0, 2 * M_PI);
    setColor(cr, hex(0xe30a17));
    cairo_fill(cr);
    starPath(cr, cx + r * 1.05, cy, r * 0.42, r * 0.17, 5, 180);
    setColor(cr, tone::white);
    cairo_fill(cr);
  });
}

void englishFlag(cairo_t* cr, double w, double h) {
  flagFrame(cr, w, h, [&] {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0x012169));
    cairo_fill(cr);
    auto band = [&](double x1, double y1, double x2, double y2, double width, Rgb color) {
      cairo_new_path(cr);
      cairo_move_to(cr, x1, y1);
      cairo_line_to(cr, x2, y2);
      setColor(cr, color);
      cairo_set_line_width(cr, width);
      // Butt ends stop exactly at the given points instead of running past them by half the width.
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_stroke(cr);
    };
    // The order builds the layers: white diagonals, thinner red ones over them, then the upright
    // cross, white before red, covering the middle. At a height of 100 the white cross is 33 wide
    // and the red 20, which leaves a white border of 6.5 on each side.
    band(0, 0, w, h, h * 0.2, tone::white);
    band(w, 0, 0, h, h * 0.2, tone::white);
    band(0, 0, w, h, h * 0.07, hex(0xc8102e));
    band(w, 0, 0, h, h * 0.07, hex(0xc8102e));
    band(w / 2, 0, w / 2, h, h * 0.33, tone::white);
    band(0, h / 2, w, h / 2, h * 0.33, tone::white);
    band(w / 2, 0, w / 2, h, h * 0.2, hex(0xc8102e));
    band(0, h / 2, w, h / 2, h * 0.2, hex(0xc8102e));
    // The cap is part of the context, so the butt setting would otherwise carry over to whatever
    // flagFrame draws next in the same block.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  });
}

// ---- map pieces ---------------------------------------------------------------

void platform(cairo_t* cr, double size) {
  double c = size / 2;
  // The slab is built from the outside in, so each smaller piece covers the inner ends of the one
  // before.
  groundShadow(cr, c, c + size * 0.08, size * 0.46, size * 0.4, 0.45);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, size * 0.44, 0, 2 * M_PI);
  fillShaded(cr, hex(0x8a84a8), 0.3);
  outline(cr, 8);
  cairo_new_path(cr);
  // Flagstones.
  for (int i = 0; i < 8; ++i) {
    // Eight joints, 45 degrees apart, turned by 0.2 radians so that none lies exactly level or
    // upright.
    double a = 2 * M_PI * i / 8 + 0.2;
    cairo_new_path(cr);
    cairo_move_to(cr, c + size * 0.22 * std::cos(a), c + size * 0.22 * std::sin(a));
    cairo_line_to(cr, c + size * 0.42 * std::cos(a), c + size * 0.42 * std::sin(a));
    setColor(cr, withAlpha(tone::ink, 0.5));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  // The central disc has the radius at which the joints begin, and its outline hides their ends.
  cairo_arc(cr, c, c, size * 0.22, 0, 2 * M_PI);
  fillShaded(cr, hex(0x5a4a9a), 0.3);
  outline(cr, 6);
  cairo_new_path(cr);
  glow(cr, c, c, size * 0.22, withAlpha(tone::goldLight, 0.55));
  starPath(cr, c, c, size * 0.12, size * 0.05, 4, 0);
  paintShape(cr, tone::goldLight, 4);
}

void footprints(cairo_t* cr) {
  // One print: a long oval for the sole with a small one for the heel below it, around its own
  // origin so that the whole foot can be turned. The distances are fixed units and do not follow
  // the image's size.
  auto print = [&](double x, double y, double turn) {
    Saved saved(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    ellipse(cr, 0, -7, 9, 13);
    paintShape(cr, hex(0xf1d9a6), 3);
    ellipse(cr, 0, 13, 7, 7);
    paintShape(cr, hex(0xf1d9a6), 3);
  };
  // The two feet lean outwards by the same angle, and one is set higher than the other to suggest
  // a step.
  print(19, 38, -0.15);
  print(45, 27, 0.15);
}

void waveMarker(cairo_t* cr, double size) {
  double c = size / 2;
  cairo_new_path(cr);
  cairo_arc(cr, c, c, size * 0.44, 0, 2 * M_PI);
  fillShaded(cr, hex(0x6a2a4a), 0.3);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, size * 0.44, 0, 2 * M_PI);
  goldTrim(cr, 10);
  glow(cr, c, c, size * 0.35, withAlpha(tone::ember, 0.4));
  for (int side : {-1, 1}) {
    // Each sword is drawn upright about the centre and then turned 45 degrees to its side. The
    // block restores the transform, so the second turn does not add to the first, and the second
    // sword lies on top.
    Saved saved(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, side * M_PI / 4);
    // The blade's tip is 92 units from the centre and the grip ends at 88. These are fixed units,
    // unlike the disc, whose radius is 0.44 of the size: below a size of about 210 the tips would
    // pass its edge.
    polygon(cr, {{-10, 50}, {-10, -75}, {0, -92}, {10, -75}, {10, 50}});
    paintShape(cr, hex(0xe6ecf8), 6, 0.35);
    roundedRect(cr, -30, 46, 60, 14, 6);
    paintShape(cr, tone::gold, 6);
    roundedRect(cr, -7, 58, 14, 30, 5);
    paintShape(cr, tone::wood, 5);
  }
}

void tutorialArrow(cairo_t* cr, double w, double h) {
  double c = w / 2;
  glow(cr, c, h * 0.6, w * 0.55, withAlpha(tone::goldLight, 0.45));
  // The arrow points down. Its points stay 8 to 10 units from the image's edges, so the outline of
  // 8, half of it outside the path, is not cut off.
  polygon(cr, {{c - w * 0.2, 8},
               {c + w * 0.2, 8},
               {c + w * 0.2, h * 0.5},
               {w - 10, h * 0.5},
               {c, h - 8},
               {10, h * 0.5},
               {c - w * 0.2, h * 0.5}});
  fillShaded(cr, tone::gold, 0.3);
  outline(cr, 8);
  cairo_new_path(cr);
  gloss(cr, c - 4, h * 0.3, w * 0.1, h * 0.2, 0.5);
}

void reward(cairo_t* cr, double size) {
  // Pale rays, tinted by the game with the rarity's colour.
  double c = size / 2;
  for (int i = 0; i < 24; ++i) {
    // The rays are 15 degrees apart and take turns at two half-widths, 0.09 and 0.05 radians, so
    // broad and narrow ones alternate.
    double a = 2 * M_PI * i / 24, spread = i % 2 ? 0.05 : 0.09;
    cairo_new_path(cr);
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c + c * std::cos(a - spread), c + c * std::sin(a - spread));
    cairo_line_to(cr, c + c * std::cos(a + spread), c + c * std::sin(a + spread));
    cairo_close_path(cr);
    // The fade reaches zero at the same radius where the rays end, so their cut ends do not show.
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // The glow in the middle hides the point where the rays meet.
  glow(cr, c, c, c * 0.6, withAlpha(tone::white, 0.9));
}

void logo(cairo_t* cr, double w, double h) {
  // A corner radius of half the height makes the plate a pill.
  roundedRect(cr, 8, 14, w - 16, h - 28, (h - 28) / 2);
  fillShaded(cr, tone::dusk, 0.3);
  cairo_new_path(cr);
  roundedRect(cr, 8, 14, w - 16, h - 28, (h - 28) / 2);
  goldTrim(cr, 5);
  // The shield and the words stand at fixed distances from the left, 62 and 218 units; only their
  // height follows the image. A change of width therefore needs these numbers changed too.
  double sx = 62, sy = h / 2;
  cairo_new_path(cr);
  // The shield has a flat top 72 wide, and two mirrored curves run down to a single point 46 below
  // the middle.
  cairo_move_to(cr, sx - 36, sy - 40);
  cairo_line_to(cr, sx + 36, sy - 40);
  cairo_curve_to(cr, sx + 36, sy + 10, sx + 20, sy + 32, sx, sy + 46);
  cairo_curve_to(cr, sx - 20, sy + 32, sx - 36, sy + 10, sx - 36, sy - 40);
  cairo_close_path(cr);
  paintShape(cr, hex(0x6a3ab8), 6);
  drawText(cr, "KZ", sx, sy - 2, {.size = 30, .fill = tone::goldLight, .stroke = tone::ink, .strokeWidth = 5});
  drawText(cr, "STUDIO", 218, sy, {.size = 40, .fill = tone::cream, .stroke = tone::ink, .strokeWidth = 7});
}

void market(cairo_t* cr, double w, double h) {
  groundShadow(cr, w / 2, h - 16, w * 0.42, 14, 0.4);
  // Counter.
  roundedRect(cr, 34, h * 0.5, w - 68, h * 0.42, 14);
  // The stall is painted from the ground up: counter, its gold top, the posts and then the awning,
  // which overlaps the top of the posts.
  paintShape(cr, tone::wood, 7);
  roundedRect(cr, 24, h * 0.48, w - 48, 22, 8);
  paintShape(cr, tone::gold, 6);
  // Posts.
  for (int side : {-1, 1}) {
    // The posts' middles are 52 units from each side, and each is 18 wide, hence the 9 taken off.
    roundedRect(cr, w / 2 + side * (w / 2 - 52) - 9, h * 0.2, 18, h * 0.3, 5);
    paintShape(cr, darker(tone::wood, 0.15), 5);
  }
  // Striped awning.
  double top = 14, depth = h * 0.28;
  int stripes = 6;
  // The stripes share the width left between margins of 12 on each side: an image 324 wide gives
  // stripes of 50.
  double sw = (w - 24) / stripes;
  for (int i = 0; i < stripes; ++i) {
    double x = 12 + i * sw;
    cairo_new_path(cr);
    // Each stripe is narrower at the top by 15% on each side, so the cloth seems to widen towards
    // the viewer.
    cairo_move_to(cr, x + sw * 0.15, top);
    cairo_line_to(cr, x + sw * 0.85, top);
    cairo_line_to(cr, x + sw, top + depth);
    cairo_arc_negative(cr, x + sw / 2, top + depth, sw / 2, 0, M_PI);
    cairo_close_path(cr);
    paintShape(cr, i % 2 ? tone::cream : tone::ruby, 6);
  }
  // Wares: a coin and an orb on the counter.
  {
    Saved saved(cr);
    // The coin draws itself from the origin, so the origin is moved to its top left corner: 40,
    // half its size, to the left of the point where its middle should be.
    cairo_translate(cr, w * 0.28 - 40, h * 0.28);
    coin(cr, 80);
  }
  orb(cr, w * 0.68, h * 0.41, 32, tone::leaf, 5);
}

void giftBox(cairo_t* cr, double c, double r) {
  // Painted from back to front: the box, the wider lid, the ribbon over both and the two loops of
  // the bow. The ribbon ends at 0.6 r, level with the foot of the box. The parameters match
  // roundButton's callback, so drawGift passes this function as it is.
  roundedRect(cr, c - r * 0.55, c - r * 0.1, r * 1.1, r * 0.7, 8);
  symbolFill(cr, r, tone::ruby);
  roundedRect(cr, c - r * 0.65, c - r * 0.32, r * 1.3, r * 0.26, 6);
  symbolFill(cr, r, tone::ruby);
  roundedRect(cr, c - r * 0.11, c - r * 0.32, r * 0.22, r * 0.92, 3);
  symbolFill(cr, r, tone::goldLight);
  for (int side : {-1, 1}) {
    ellipse(cr, c + side * r * 0.24, c - r * 0.45, r * 0.24, r * 0.14);
    symbolFill(cr, r, tone::goldLight);
  }
}

// The panels differ in corner radius, frame width and colours; the frame also sets the margin, the
// inner line and the size of the ornaments.
void drawPaper(cairo_t* cr, double w, double h) { framedPanel(cr, w, h, 60, 26, kPanelTop, kPanelBottom); }

void drawWindow(cairo_t* cr, double w, double h) { framedPanel(cr, w, h, 40, 18, kPanelTop, kPanelBottom); }

void drawUpgradePanel(cairo_t* cr, double w, double h) { framedPanel(cr, w, h, 36, 16, hex(0x33286e), hex(0x17123c)); }

// A thin rim: the market's cards stand 30 units from the tab's sides.
void drawMarketPanel(cairo_t* cr, double w, double h) { framedPanel(cr, w, h, 40, 14, hex(0x4a2a6a), hex(0x1c1240)); }

void drawPopup(cairo_t* cr, double w, double h) {
  // A light scroll, for the notices' black text.
  roundedRect(cr, 10, 10, w - 20, h - 20, (h - 20) / 2);
  fillShaded(cr, tone::parchment, 0.22);
  cairo_new_path(cr);
  roundedRect(cr, 10, 10, w - 20, h - 20, (h - 20) / 2);
  goldTrim(cr, 7);
  roundedRect(cr, 24, 24, w - 48, h - 48, (h - 48) / 2);
  setColor(cr, withAlpha(tone::goldDeep, 0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void drawPanel(cairo_t* cr, double w, double h) { buttonPlate(cr, w, h, kButtonWood); }

void drawUpgrade(cairo_t* cr, double w, double h) {
  buttonPlate(cr, w, h, hex(0x3a9a3a));
  double c = w / 2, m = h / 2;
  // The arrow is measured in fixed units from the plate's middle, 68 wide and 62 high, so it does
  // not grow with the button.
  polygon(cr, {{c, m - 32},
               {c + 34, m + 2},
               {c + 14, m + 2},
               {c + 14, m + 30},
               {c - 14, m + 30},
               {c - 14, m + 2},
               {c - 34, m + 2}});
  // The 50 is not the arrow's size; it only sets the ink edge, which becomes 5 units wide.
  symbolFill(cr, 50);
}

// A light parchment plate: the points line on it is dark red at 0 points and
// dark green otherwise, and both must read at a glance.
void drawUpgradePoint(cairo_t* cr, double w, double h) {
  roundedRect(cr, 6, 10, w - 12, h - 20, (h - 20) / 2);
  // The gradient covers just the plate, from 10 units below the top to 10 above the bottom, so its
  // full range of colour is visible.
  verticalGradient(cr, 10, h - 10, hex(0xfffaf0), hex(0xf6ead0));
  cairo_new_path(cr);
  roundedRect(cr, 6, 10, w - 12, h - 20, (h - 20) / 2);
  goldTrim(cr, 6);
  for (int side : {-1, 1}) {
    // The stars stand 44 units in from the ends, which leaves the middle free for the points line.
    starPath(cr, w / 2 + side * (w / 2 - 44), h / 2, 22, 9, 4, 0);
    paintShape(cr, tone::goldLight, 4);
  }
}

void drawSelectedSpell(cairo_t* cr, double w, double) {
  // The ring is laid out from the width alone, for x and y alike, so the image is taken to be
  // square.
  double c = w / 2;
  cairo_new_path(cr);
  cairo_arc(cr, c, c, c - 16, 0, 2 * M_PI);
  // The lighter centre sits 30 units above the middle, which makes the dark disc look rounded and
  // lit from above.
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c - 30, 10, c, c, c - 16);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.24, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.06, 0.2);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, c - 16, 0, 2 * M_PI);
  goldTrim(cr, 14);
  for (int i = 0; i < 4; ++i) {
    // Four diamonds at the diagonals, centred on the ring itself, so they look like studs in the
    // gold.
    double a = M_PI / 4 + i * M_PI / 2;
    polygon(cr, {{c + (c - 16) * std::cos(a) - 12, c + (c - 16) * std::sin(a)},
                 {c + (c - 16) * std::cos(a), c + (c - 16) * std::sin(a) - 12},
                 {c + (c - 16) * std::cos(a) + 12, c + (c - 16) * std::sin(a)},
                 {c + (c - 16) * std::cos(a), c + (c - 16) * std::sin(a) + 12}});
    paintShape(cr, tone::goldLight, 4);
  }
}

void drawClose(cairo_t* cr, double w, double) {
  roundButton(cr, w, tone::ruby, [](cairo_t* cr, double c, double r) {
    for (int side : {-1, 1}) {
      // Each bar gets its own block, since the second turn would otherwise add to the first. The
      // second bar's ink edge crosses the first one.
      Saved saved(cr);
      cairo_translate(cr, c, c);
      cairo_rotate(cr, side * M_PI / 4);
      roundedRect(cr, -r * 0.55, -r * 0.14, r * 1.1, r * 0.28, r * 0.1);
      fillShaded(cr, tone::cream, 0.1);
      outline(cr, r * 0.09);
      cairo_new_path(cr);
    }
  });
}

void drawBack(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x4a3aa8), [](cairo_t* cr, double c, double r) { arrowSymbol(cr, c, r, -1); });
}

void drawContinue(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x3a9a3a), [](cairo_t* cr, double c, double r) {
    polygon(cr, {{c - r * 0.3, c - r * 0.5}, {c + r * 0.55, c}, {c - r * 0.3, c + r * 0.5}});
    symbolFill(cr, r);
  });
}

void drawMain(cairo_t* cr, double w, double) {
  // The map: the way back to the travel map.
  roundButton(cr, w, hex(0x2a7a9a), [](cairo_t* cr, double c, double r) {
    double x0 = c - r * 0.55, y0 = c - r * 0.42, fw = r * 1.1 / 3, hh = r * 0.84;
    for (int i = 0; i < 3; ++i) {
      // The skew changes sign from panel to panel, so that neighbouring edges meet: the first ends
      // 0.08 r lower on its right, just where the second begins on its left. That makes the zigzag
      // of a folded map.
      double x = x0 + i * fw, skew = (i % 2 ? 1 : -1) * r * 0.08;
      polygon(cr, {{x, y0 + skew}, {x + fw, y0 - skew}, {x + fw, y0 + hh - skew}, {x, y0 + hh + skew}});
      symbolFill(cr, r, i % 2 ? tone::parchment : tone::cream);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, c - r * 0.35, c + r * 0.2);
    // A winding route across the three folds, drawn over their edges.
    cairo_curve_to(cr, c - r * 0.1, c - r * 0.3, c + r * 0.1, c + r * 0.3, c + r * 0.32, c - r * 0.2);
    static const double dash[] = {6, 6};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, tone::ruby);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    // The dash is part of the context and would break up later strokes if it were left on.
    cairo_set_dash(cr, nullptr, 0, 0);
  });
}

void drawMenu(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x8a3ab8), [](cairo_t* cr, double c, double r) {
    // Roof and walls are a single outline, so no line divides them; the eaves reach 0.17 r beyond
    // the walls. The door is laid on top, its foot level with the walls.
    polygon(cr, {{c, c - r * 0.55},
                 {c + r * 0.55, c - r * 0.05},
                 {c + r * 0.38, c - r * 0.05},
                 {c + r * 0.38, c + r * 0.48},
                 {c - r * 0.38, c + r * 0.48},
                 {c - r * 0.38, c - r * 0.05},
                 {c - r * 0.55, c - r * 0.05}});
    symbolFill(cr, r);
    roundedRect(cr, c - r * 0.12, c + r * 0.12, r * 0.24, r * 0.36, 3);
    symbolFill(cr, r, tone::wood);
  });
}

void drawReturn(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0xc8701a), [](cairo_t* cr, double c, double r) {
    cairo_new_path(cr);
    // The arc runs clockwise from -63 to 234 degrees, which leaves a gap near the top for the
    // arrow.
    cairo_arc(cr, c, c, r * 0.42, -M_PI * 0.35, M_PI * 1.3);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, r * 0.3);
    // The same path is stroked twice, wide in ink and then narrow in cream, which leaves an ink
    // border of 0.08 r on both sides.
    cairo_stroke_preserve(cr);
    setColor(cr, tone::cream);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    // The head is placed at the start of the arc, using the same angle and radius; if either
    // changes there, it must change here as well.
    double a = -M_PI * 0.35, hx = c + r * 0.42 * std::cos(a), hy = c + r * 0.42 * std::sin(a);
    polygon(cr, {{hx - r * 0.28, hy - r * 0.12}, {hx + r * 0.14, hy - r * 0.3}, {hx + r * 0.08, hy + r * 0.16}});
    symbolFill(cr, r);
  });
}

void drawSettings(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x5a5a8a), [](cairo_t* cr, double c, double r) {
    gearPath(cr, c, r * 0.62, r * 0.45, 8);
    symbolFill(cr, r);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r * 0.2, 0, 2 * M_PI);
    // The hub is filled with the button's own colour, so it looks like a hole through the gear.
    symbolFill(cr, r, hex(0x5a5a8a));
  });
}

void drawQuit(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0xa82a3a), [](cairo_t* cr, double c, double r) {
    cairo_new_path(cr);
    // The ends at -54 and 234 degrees lie evenly on either side of straight up, so the gap is
    // centred for the bar that comes down through it.
    cairo_arc(cr, c, c + r * 0.05, r * 0.45, -M_PI * 0.3, M_PI * 1.3);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, r * 0.3);
    cairo_stroke_preserve(cr);
    setColor(cr, tone::cream);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    // The bar is stroked after the ring, in the same two passes. The last stroke has cleared the
    // path, so the line does not join on to the arc.
    cairo_move_to(cr, c, c - r * 0.55);
    cairo_line_to(cr, c, c);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, r * 0.3);
    cairo_stroke_preserve(cr);
    setColor(cr, tone::cream);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
  });
}

void drawInfo(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x2a6ac8), [](cairo_t* cr, double c, double r) {
    drawText(cr, "i", c, c + r * 0.05,
             {.size = r * 1.3, .fill = tone::cream, .stroke = tone::ink, .strokeWidth = r * 0.16});
  });
}

void drawGift(cairo_t* cr, double w, double) { roundButton(cr, w, hex(0x3a8a6a), giftBox); }

void drawChange(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x4a3aa8), [](cairo_t* cr, double c, double r) {
    for (int side : {-1, 1}) {
      Saved saved(cr);
      cairo_translate(cr, c, c);
      // The second arrow is the first one turned half way round the centre, so the two chase each
      // other in a circle.
      if (side > 0) cairo_rotate(cr, M_PI);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, r * 0.45, M_PI * 1.1, M_PI * 1.8);
      setColor(cr, tone::ink);
      cairo_set_line_width(cr, r * 0.28);
      cairo_stroke_preserve(cr);
      setColor(cr, tone::cream);
      cairo_set_line_width(cr, r * 0.13);
      cairo_stroke(cr);
      // The head sits where the arc ends, at 324 degrees; the angle and radius must match the arc
      // above.
      double a = M_PI * 1.8, hx = r * 0.45 * std::cos(a), hy = r * 0.45 * std::sin(a);
      polygon(cr, {{hx - r * 0.05, hy - r * 0.25}, {hx + r * 0.25, hy + r * 0.1}, {hx - r * 0.22, hy + r * 0.14}});
      symbolFill(cr, r);
    }
  });
}

void drawPause(cairo_t* cr, double w, double) {
  roundButton(cr, w, hex(0x4a3aa8), [](cairo_t* cr, double c, double r) {
    for (int side : {-1, 1}) {
      // The bars are 0.26 r wide with their middles 0.24 r from the centre, which leaves a gap of
      // 0.22 r between them.
      roundedRect(cr, c + side * r * 0.24 - r * 0.13, c - r * 0.42, r * 0.26, r * 0.84, r * 0.08);
      symbolFill(cr, r);
    }
  });
}

void drawSound(cairo_t* cr, double w, double) { roundButton(cr, w, hex(0x2a7a9a), speakerSymbol); }

void drawMusic(cairo_t* cr, double w, double) { roundButton(cr, w, hex(0x8a3ab8), noteSymbol); }

void drawSlider(cairo_t* cr, double w, double h) {
  // A marker with a flat top that narrows to a point at the bottom middle, so the point shows the
  // exact value on the bar.
  polygon(cr, {{w / 2, h - 6}, {w - 8, h * 0.55}, {w - 8, 12}, {8, 12}, {8, h * 0.55}});
  fillShaded(cr, tone::gold, 0.35);
  outline(cr, 5);
  cairo_new_path(cr);
  // The same shape, drawn again further in, leaves a gold border around the red.
  polygon(cr, {{w / 2, h - 20}, {w - 20, h * 0.5}, {w - 20, 22}, {20, 22}, {20, h * 0.5}});
  paintShape(cr, tone::ruby, 3, 0.35);
  gloss(cr, w / 2, 26, 10, 5, 0.7);
}

void drawProgressBg(cairo_t* cr, double w, double h) { trough(cr, w, h, w - 28, 40); }

// The slot's size is given outright rather than taken from the image, so it has to fit inside the
// image's own width and height.
void drawXpBar1(cairo_t* cr, double w, double h) { trough(cr, w, h, 254, 50); }

void drawKcBar(cairo_t* cr, double w, double h) { trough(cr, w, h, w - 24, h - 22); }

// The short wrappers from here on fit painters that need one size, or none, to the three-argument
// form that add expects.
void drawXp(cairo_t* cr, double w, double) { xpBadge(cr, w); }

void drawKc(cairo_t* cr, double w, double) { coin(cr, w); }

void drawPlatform(cairo_t* cr, double w, double) { platform(cr, w); }

void drawFeet(cairo_t* cr, double, double) { footprints(cr); }

void drawWave(cairo_t* cr, double w, double) { waveMarker(cr, w); }

void drawReward(cairo_t* cr, double w, double) { reward(cr, w); }

// An on/off switch: green with the knob right, or grey with it left.
void drawSwitch(cairo_t* cr, double w, double h, bool on) {
  roundedRect(cr, 6, 6, w - 12, h - 12, (h - 12) / 2);
  fillShaded(cr, on ? hex(0x3aa84a) : hex(0x5a5670), 0.3);
  cairo_new_path(cr);
  roundedRect(cr, 6, 6, w - 12, h - 12, (h - 12) / 2);
  goldTrim(cr, 4);
  // The knob's middle is half the height from the end it rests at, which is the centre of that
  // rounded end. For a switch of 120 by 60 it moves between 30 and 90.
  double kx = on ? w - h / 2 : h / 2;
  cairo_new_path(cr);
  cairo_arc(cr, kx, h / 2, h / 2 - 14, 0, 2 * M_PI);
  paintShape(cr, tone::cream, 4, 0.2);
  gloss(cr, kx, h / 2 - 8, 12, 6, 0.6);
}

// A radio button: the empty ring, and the gold bead the game lays over it.
void drawRadio(cairo_t* cr, double w, bool on) {
  double c = w / 2;
  // This image holds the glow and the bead alone, without a ring, because it is laid over the
  // empty one. Both are drawn around the middle of the image, so images of equal size line up.
  if (on) {
    glow(cr, c, c, c * 0.8, withAlpha(tone::goldLight, 0.7));
    cairo_new_path(cr);
    cairo_arc(cr, c, c, c * 0.38, 0, 2 * M_PI);
    paintShape(cr, tone::gold, 4);
    gloss(cr, c - 2, c - 6, 8, 4, 0.7);
    return;
  }
  cairo_new_path(cr);
  cairo_arc(cr, c, c, c - 8, 0, 2 * M_PI);
  verticalGradient(cr, 8, w - 8, hex(0x0e0a26), hex(0x2a2260));
  cairo_new_path(cr);
  cairo_arc(cr, c, c, c - 8, 0, 2 * M_PI);
  goldTrim(cr, 5);
}

}  // namespace

void addInterfaceArt(Jobs& jobs) {
  // Wraps a painter that wants a context and a size into a job that receives an Image. The painter
  // is copied into the job, because the parameter is gone by the time the job runs; the size is
  // read only then, from the image itself.
  auto add = [&](const char* path, std::function<void(cairo_t*, double w, double h)> draw) {
    jobs.push_back({path, [draw](Image& image) { draw(image.cr(), image.width(), image.height()); }});
  };
  add("images/paper.png", drawPaper);
  add("images/window.png", drawWindow);
  add("images/upgrade_panel.png", drawUpgradePanel);
  add("images/market_panel.png", drawMarketPanel);
  add("images/popup.png", drawPopup);
  add("images/panel.png", drawPanel);
  add("images/upgrade.png", drawUpgrade);
  add("images/upgrade_point.png", drawUpgradePoint);
  add("images/selected_spell.png", drawSelectedSpell);
  add("images/close.png", drawClose);
  add("images/back.png", drawBack);
  add("images/continue.png", drawContinue);
  add("images/main.png", drawMain);
  add("images/menu.png", drawMenu);
  add("images/return.png", drawReturn);
  add("images/settings.png", drawSettings);
  add("images/quit.png", drawQuit);
  add("images/info.png", drawInfo);
  add("images/gift.png", drawGift);
  add("images/change.png", drawChange);
  add("images/pause.png", drawPause);
  add("images/sound.png", drawSound);
  add("images/music.png", drawMusic);
  add("images/market.png", market);
  // One painter serves both states, and the small functions here fix which one each file shows.
  add("images/on.png", [](cairo_t* cr, double w, double h) { drawSwitch(cr, w, h, true); });
  add("images/off.png", [](cairo_t* cr, double w, double h) { drawSwitch(cr, w, h, false); });
  add("images/radio_on.png", [](cairo_t* cr, double w, double) { drawRadio(cr, w, true); });
  add("images/radio_off.png", [](cairo_t* cr, double w, double) { drawRadio(cr, w, false); });
  add("images/slider.png", drawSlider);
  add("images/progress_bg.png", drawProgressBg);
  add("images/xp_bar1.png", drawXpBar1);
  add("images/kc_bar.png", drawKcBar);
  add("images/xp.png", drawXp);
  add("images/kc.png", drawKc);
  add("images/platform.png", drawPlatform);
  add("images/feet.png", drawFeet);
  add("images/wave.png", drawWave);
  add("images/reward.png", drawReward);
  add("images/arrow.png", tutorialArrow);
  add("images/logo3.png", logo);
  add("images/tr.png", turkishFlag);
  add("images/en.png", englishFlag);
  // The sheets with several frames skip add, since eachFrame needs the Image itself and not only
  // its context.
  jobs.push_back({"images/numbers.png", [](Image& image) { drawDigits(image, tone::cream, hex(0x8a7ad8)); }});
  jobs.push_back({"images/redNumbers.png", [](Image& image) { drawDigits(image, hex(0xff5a4a), hex(0x8a1a2a)); }});
  jobs.push_back({"images/progress.png",
                  [](Image& image) { slicedBar(image, assetAt("images/progress.png"), hex(0x2ac8a8), tone::gold); }});
  jobs.push_back({"images/xp_prog.png", [](Image& image) {
                    // The layout is looked up under the job's own path, so the slices match the
                    // sheet being drawn; a renamed image has to be changed in both places.
                    slicedBar(image, assetAt("images/xp_prog.png"), hex(0xe0602a), tone::goldLight);
                  }});
}

}  // namespace kz::art
