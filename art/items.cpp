// Things that fly and things that are bought: the shootballs and their flame
// trail, the spells' bombs and barrier, the particle textures and the boxes.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "art/figure.h"
#include "art/jobs.h"

namespace kz::art {
namespace {

// ---- shootballs ------------------------------------------------------------

struct ShootballRow {
  Rgb color;
  // Sets the orb's radius and halo strength and which extras drawShootball adds: the band from
  // tier 2, the three small stars from tier 3, the fins from tier 4.
  int tier;  // 1 to 5
  // Compared with >= when the band colour is picked, so the order of the Rarity enumerators
  // matters here.
  Rarity rarity;
};

// The catalogue's colours, tiers and rarities, row by row.
const ShootballRow kShootballs[17] = {
    {{0, 1, 0}, 1, Rarity::Base},          {{1, 1, 0}, 1, Rarity::Common},        {{0, 1, 1}, 1, Rarity::Common},
    {{0.2, 0.2, 0}, 2, Rarity::Common},    {{1, 0.7, 0.2}, 2, Rarity::Common},    {{0.5, 0.5, 0.5}, 2, Rarity::Common},
    {{1, 0.1, 0.1}, 2, Rarity::Common},    {{1, 0.3, 1}, 2, Rarity::Common},      {{0, 0.2, 0.2}, 3, Rarity::Rare},
    {{0.05, 0.7, 0.4}, 3, Rarity::Rare},   {{0, 0.2, 1}, 3, Rarity::Rare},        {{0.54, 0.32, 0.17}, 3, Rarity::Epic},
    {{0.77, 0.54, 0.1}, 4, Rarity::Epic},  {{0.32, 0.17, 0.54}, 4, Rarity::Epic}, {{0.8, 0.7, 0.2}, 4, Rarity::Epic},
    {{0.6, 0.2, 1}, 4, Rarity::Legendary}, {{1, 0.2, 0}, 5, Rarity::Legendary},
};

// Paints from back to front on a canvas centred at (50, 50): halo, fins, orb, swirl, band, small
// stars, legendary star. Each layer may cover the ones before it, so moving a step changes what
// stays visible.
void drawShootball(Image& image, const ShootballRow& ball) {
  cairo_t* cr = image.cr();
  const double c = 50;
  Rgb color = ball.color;
  // Very dark catalogue colours still need to read on a night sky.
  double luminance = 0.3 * color.r + 0.59 * color.g + 0.11 * color.b;
  // The weights are those of perceived brightness. {0, 0.2, 0.2} gives 0.118 + 0.022 = 0.14 and is
  // lifted, while {0.32, 0.17, 0.54} gives about 0.256 and keeps its catalogue colour.
  if (luminance < 0.25) color = mix(color, lighter(color, 0.2), 0.35);
  // Runs from 26.2 at tier 1 to 35 at tier 5. The sizes of the fins, swirl, band and small stars
  // derive from it, so a larger step pushes them all towards the edge.
  double r = 24 + ball.tier * 2.2;
  glow(cr, c, c, 50, withAlpha(lighter(ball.color, 0.35), 0.45 + 0.08 * ball.tier));
  if (ball.tier >= 4) {
    // Fins of light around the grander orbs.
    int fins = ball.tier == 5 ? 8 : 4;
    // Both tiers that get here hit the cap: r + 17 is 49.8 at tier 4 and 52 at tier 5, so the tips
    // stop at 45, inside the halo's radius of 50.
    starPath(cr, c, c, std::min(r + 17, 45.0), r * 0.55, fins, ball.tier == 5 ? -90 : -45);
    paintShape(cr, ball.rarity == Rarity::Legendary ? tone::gold : lighter(color, 0.35), 3, 0.3);
  }
  orb(cr, c, c, r, color, 4);
  // Inner swirl.
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r * 0.55, M_PI * 0.1, M_PI * 0.9);
  setColor(cr, withAlpha(lighter(color, 0.7), 0.7));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  if (ball.tier >= 2) {
    // A band round the orb's middle.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // Only the path is built under the squashed scale. The restore comes before the strokes, and
    // cairo keeps the path across it, so the ring becomes a flat ellipse (40 by 15.2 at tier 5)
    // while its line keeps an even width all round.
    cairo_scale(cr, 1, 0.38);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r + 5, 0, 2 * M_PI);
    cairo_restore(cr);
    Rgb band = ball.rarity >= Rarity::Epic   ? tone::gold
               : ball.rarity == Rarity::Rare ? hex(0xdfe8ff)
                                             : lighter(color, 0.55);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 7);
    // Preserving the path lets the narrower coloured stroke run over the same ellipse. With widths
    // 7 and 3.5, an ink edge of 1.75 remains on each side.
    cairo_stroke_preserve(cr);
    setColor(cr, band);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
  }
  if (ball.tier >= 3) {
    for (int i = 0; i < 3; ++i) {
      // Starts at the top and steps by 120 degrees. At tier 3 the stars sit (30.6 - 7) * 0.55,
      // about 13, from the centre.
      double a = -M_PI / 2 + i * 2 * M_PI / 3;
      starPath(cr, c + (r - 7) * std::cos(a) * 0.55, c + (r - 7) * std::sin(a) * 0.55, 5, 2.2, 4, 0);
      paintShape(cr, tone::cream, 1.2);
    }
  }
  if (ball.rarity == Rarity::Legendary) {
    starPath(cr, c, c, 9, 4, 4, 0);
    paintShape(cr, tone::goldLight, 2);
  }
}

void drawEnemyBullet(Image& image) {
  // Light, so that the game's red tint colours it.
  cairo_t* cr = image.cr();
  glow(cr, 24, 24, 24, withAlpha(tone::white, 0.5));
  orb(cr, 24, 24, 14, hex(0xf4f0f0), 3);
  starPath(cr, 24, 24, 7, 3, 4, 0);
  setColor(cr, withAlpha(tone::white, 0.9));
  cairo_fill(cr);
}

// ---- the flame trail -------------------------------------------------------

// One tongue of flame: its head (a round end) at the bottom, its tip above.
void flameTongue(cairo_t* cr, double cx, double headY, double headR, double length, double phase, double sway,
                 Rgb color, double alpha) {
  const int steps = 40;
  double left[steps + 1][2], right[steps + 1][2];
  for (int i = 0; i <= steps; ++i) {
    double s = static_cast<double>(i) / steps;
    double y = headY - s * length;
    // The power term brings the width to zero at s = 1, which closes the tip, and the sine makes
    // the sides bulge by up to 12 percent. Phase enters here and in the sway only inside
    // whole-turn sines, so adding 1 to it gives the same shape again.
    double half = headR * std::pow(1 - s, 0.85) * (1 + 0.12 * std::sin(2 * M_PI * (3 * s - 2 * phase)));
    // The sway is scaled by a power of s, so it is zero at the head and full at the tip: the flame
    // stays anchored at cx while its top swings.
    double x = cx + sway * std::pow(s, 1.3) * std::sin(2 * M_PI * (1.7 * s - phase));
    left[i][0] = x - half;
    left[i][1] = y;
    right[i][0] = x + half;
    right[i][1] = y;
  }
  cairo_new_path(cr);
  cairo_move_to(cr, right[0][0], right[0][1]);
  // In cairo's downward y axis, 0 to pi sweeps from the right through the bottom to the left. The
  // outline then climbs the left side and comes down the right in reverse order, so it doesn't
  // cross itself.
  cairo_arc(cr, cx, headY, headR, 0, M_PI);
  for (int i = 0; i <= steps; ++i) cairo_line_to(cr, left[i][0], left[i][1]);
  for (int i = steps; i >= 0; --i) cairo_line_to(cr, right[i][0], right[i][1]);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, headY + headR, 0, headY - length);
  cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.5, color.r, color.g, color.b, alpha * 0.8);
  cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern after cairo_set_source, so this releases
  // only the one taken at creation.
  cairo_pattern_destroy(p);
}

void drawFlameFrame(cairo_t* cr, int frame, int frames) {
  // Divides by frames, not frames - 1, so t stays below 1 and the last frame isn't a copy of the
  // first.
  double t = static_cast<double>(frame) / frames;
  const double cx = 62.5, headY = 196;
  glow(cr, cx, headY, 60, withAlpha(hex(0xfff0d8), 0.35));
  // The tongues go from wide and faint at the back to small and opaque in front. Each phase
  // multiplies t by a whole number (2, 3 or 4), so every tongue is back at its starting shape when
  // t would reach 1. A fractional multiplier would make the flame jump at the wrap.
  flameTongue(cr, cx - 10, headY - 6, 26, 150, t * 2 + 0.3, 12, hex(0xf2ece6), 0.55);
  flameTongue(cr, cx + 11, headY - 4, 24, 140, t * 2 + 0.7, 12, hex(0xf2ece6), 0.55);
  flameTongue(cr, cx, headY, 40, 185, t * 2, 16, hex(0xf6efe8), 0.6);
  flameTongue(cr, cx, headY + 2, 29, 140, t * 3 + 0.2, 11, hex(0xfffaf2), 0.85);
  flameTongue(cr, cx, headY + 6, 18, 90, t * 4 + 0.5, 6, tone::white, 1.0);
  // Embers rising off the flame, looping with the animation.
  Dice dice(7);
  for (int i = 0; i < 9; ++i) {
    double start = dice.unit(), x = cx + dice.range(-30, 30), speed = dice.range(0.8, 1.4);
    // Keeps only the fraction, so an ember that passes the top starts again at the bottom. It
    // climbs from y = 176 to -14 while its alpha falls to zero, which hides the jump back.
    double s = std::fmod(start + t * speed, 1.0);
    double y = headY - 20 - s * 190;
    double r = 3.2 * (1 - s) + 0.8;
    glow(cr, x + 8 * std::sin(2 * M_PI * (s + start)), y, r * 2.5, withAlpha(tone::white, 0.9 * (1 - s)));
  }
}

// ---- spells --------------------------------------------------------------------

void drawBomb(Image& image, bool lit) {
  cairo_t* cr = image.cr();
  const double cx = 92, cy = 118, r = 60;
  if (lit) glow(cr, cx, cy, 88, withAlpha(hex(0xff5a2a), 0.55));
  // The fuse and its spark.
  cairo_new_path(cr);
  // The fuse and the metal cap are drawn before the body, so the orb covers their lower ends.
  cairo_move_to(cr, cx + 30, cy - 50);
  cairo_curve_to(cr, cx + 50, cy - 80, cx + 70, cy - 70, cx + 78, cy - 88);
  setColor(cr, tone::ink);
  cairo_set_line_width(cr, 11);
  cairo_stroke_preserve(cr);
  setColor(cr, tone::parchment);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  {
    Saved saved(cr);
    // The braces limit this shift and tilt to the cap; the orb below is placed in the canvas's own
    // coordinates.
    cairo_translate(cr, cx + 30, cy - 54);
    cairo_rotate(cr, 0.6);
    roundedRect(cr, -16, -12, 32, 22, 5);
    paintShape(cr, hex(0x8a8aa8), 4, 0.35);
  }
  orb(cr, cx, cy, r, lit ? hex(0x6a2a3a) : hex(0x3a3a6a), 6);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r - 14, M_PI * 0.15, M_PI * 0.85);
  setColor(cr, lit ? hex(0xff8a5a) : tone::gold);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  // Must match the end point of the fuse's curve, here (170, 30), or the spark comes loose from
  // the fuse.
  double sx = cx + 78, sy = cy - 88;
  glow(cr, sx, sy, lit ? 26 : 20, withAlpha(tone::goldLight, 0.95));
  // Eight points lie 45 degrees apart, so turning from -67 to -90 is about half a step: the spark
  // seems to twinkle between the two pictures.
  starPath(cr, sx, sy, lit ? 20 : 15, lit ? 7 : 5, 8, lit ? -90 : -67);
  paintShape(cr, lit ? tone::white : tone::goldLight, 3);
}

void drawMissile(Image& image) {
  cairo_t* cr = image.cr();
  const double cx = 80;
  // Fins.
  for (int side : {-1, 1}) {
    // Multiplying by side mirrors the fin. Its inner edge is 26 from the axis and the hull reaches
    // 34, so the hull, painted next, hides the joint.
    polygon(cr, {{cx + side * 26, 250}, {cx + side * 70, 330}, {cx + side * 70, 365}, {cx + side * 26, 330}});
    paintShape(cr, tone::ruby, 6);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 34, 350);
  cairo_line_to(cr, cx - 34, 130);
  cairo_curve_to(cr, cx - 34, 70, cx - 10, 30, cx, 14);
  cairo_curve_to(cr, cx + 10, 30, cx + 34, 70, cx + 34, 130);
  cairo_line_to(cr, cx + 34, 350);
  cairo_close_path(cr);
  paintShape(cr, tone::cream, 7, 0.35);
  // Nose and bands.
  cairo_new_path(cr);
  // Four units narrower on each side than the hull at its base, and its tip is 4 lower, so the
  // hull's outline still shows around the gold.
  cairo_move_to(cr, cx - 30, 100);
  cairo_curve_to(cr, cx - 26, 60, cx - 10, 32, cx, 18);
  cairo_curve_to(cr, cx + 10, 32, cx + 26, 60, cx + 30, 100);
  cairo_close_path(cr);
  paintShape(cr, tone::gold, 5, 0.35);
  roundedRect(cr, cx - 36, 220, 72, 22, 6);
  paintShape(cr, tone::ruby, 5);
  polygon(cr, {{cx - 6, 250}, {cx + 6, 250}, {cx + 6, 360}, {cx - 6, 360}});
  paintShape(cr, tone::ruby, 4);
  roundedRect(cr, cx - 26, 350, 52, 26, 8);
  paintShape(cr, hex(0x5a5a7a), 6);
  // A porthole.
  cairo_new_path(cr);
  cairo_arc(cr, cx, 160, 17, 0, 2 * M_PI);
  paintShape(cr, tone::sky, 5);
  gloss(cr, cx - 4, 154, 9, 5, 0.9);
}

void drawSplitter(Image& image) {
  cairo_t* cr = image.cr();
  const double c = 100;
  glow(cr, c, c, 98, withAlpha(hex(0xff9a3a), 0.5));
  // The inner radius equals the orb's radius of 52, so the orb painted next fills the star up to
  // its notches and only the points stick out.
  starPath(cr, c, c, 86, 52, 6, -90);
  paintShape(cr, hex(0xff9a3a), 6);
  orb(cr, c, c, 52, hex(0x7a3ab8), 6);
  // The seams it splits along.
  for (int i = 0; i < 3; ++i) {
    // Angles of 30, 90 and 150 degrees. Each line is a full diameter, so three of them cut the orb
    // into six equal wedges, and the disc drawn last covers their crossing.
    double a = M_PI / 6 + i * M_PI / 3;
    cairo_new_path(cr);
    cairo_move_to(cr, c + 52 * std::cos(a), c + 52 * std::sin(a));
    cairo_line_to(cr, c - 52 * std::cos(a), c - 52 * std::sin(a));
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColor(cr, tone::goldLight);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_arc(cr, c, c, 14, 0, 2 * M_PI);
  paintShape(cr, tone::goldLight, 5);
}

void drawMagnet(Image& image) {
  cairo_t* cr = image.cr();
  const double cx = 100, cy = 88;
  glow(cr, cx, cy + 40, 95, withAlpha(hex(0x8ad0ff), 0.45));
  // A horseshoe opening downwards, towards the field.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 70, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + 70, cy + 70);
  cairo_line_to(cr, cx + 30, cy + 70);
  cairo_line_to(cr, cx + 30, cy);
  // Has to be the negative arc, running back over the top from right to left. A plain cairo_arc
  // would raise the end angle from -pi to pi and sweep through the bottom, closing the horseshoe's
  // gap.
  cairo_arc_negative(cr, cx, cy, 30, 0, -M_PI);
  cairo_line_to(cr, cx - 30, cy + 70);
  cairo_line_to(cr, cx - 70, cy + 70);
  cairo_close_path(cr);
  paintShape(cr, tone::ruby, 7, 0.35);
  for (int side : {-1, 1}) {
    // Each leg spans 30 to 70 from the axis, so the tip is centred on 50; at 42 wide it overhangs
    // the leg by 1 on each side.
    roundedRect(cr, cx + side * 50 - 21, cy + 66, 42, 40, 6);
    paintShape(cr, hex(0xe0e8f8), 6, 0.35);
  }
  gloss(cr, cx - 30, cy - 48, 26, 10, 0.6);
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    // Radii of 22, 38 and 54 with alphas of 0.9, 0.65 and 0.4, so the pull seems to weaken with
    // distance.
    cairo_arc(cr, cx, cy + 120, 22 + i * 16, M_PI * 1.2, M_PI * 1.8);
    setColor(cr, withAlpha(hex(0xbfe8ff), 0.9 - i * 0.25));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
}

// Lays flat-topped hexagons over a square block of cells and lets a circular clip cut them to
// shape. With the barrier's size of 22, eight columns reach 264 and eight rows about 305 from the
// centre, well past its radius of 158; a larger radius or smaller cell may need wider loops.
void hexGrid(cairo_t* cr, double c, double radius, double size, Rgb color, double width) {
  Saved saved(cr);
  // Adds to the current path, which must be empty here. The cairo_fill in drawBarrierFrame just
  // before the call has cleared it.
  cairo_arc(cr, c, c, radius, 0, 2 * M_PI);
  cairo_clip(cr);
  double h = size * std::sqrt(3.0);
  for (int row = -8; row <= 8; ++row) {
    for (int col = -8; col <= 8; ++col) {
      // Columns are 1.5 sizes apart and odd ones drop by half a cell so that the edges meet. For
      // negative odd columns col % 2 is -1, which still counts as true, so the left half is
      // staggered too.
      double x = c + col * size * 1.5, y = c + row * h + (col % 2 ? h / 2 : 0);
      cairo_new_path(cr);
      // After cairo_new_path there is no current point, so the first cairo_line_to acts as a move
      // and the loop needs no special first corner.
      for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, x + size * std::cos(k * M_PI / 3), y + size * std::sin(k * M_PI / 3));
      cairo_close_path(cr);
      double d = std::hypot(x - c, y - c) / radius;
      // Fades the lines towards the middle with the square of the distance: a cell halfway out
      // gets 0.25 of the alpha, and the floor of 0.15 keeps the central ones faintly visible.
      setColor(cr, withAlpha(color, color.a * std::clamp(d * d, 0.15, 1.0)));
      cairo_set_line_width(cr, width);
      cairo_stroke(cr);
    }
  }
}

void drawBarrierFrame(cairo_t* cr, int frame) {
  // Pale, so that the evolved barrier's blue tint reads well.
  const double c = 170, r = 158;
  // The cycle is fixed at ten frames: between frame 0 and frame 10 the grid's pulse and the rim's
  // shimmer each complete one whole turn. A sheet of another length needs this divisor changed to
  // loop smoothly.
  double t = frame / 10.0;
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c, r * 0.2, c, c, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.75, 0.95, 1, 0.06);
  cairo_pattern_add_color_stop_rgba(p, 0.75, 0.8, 0.95, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 1, 1, 0.55);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  hexGrid(cr, c, r, 22, {0.85, 1, 1, 0.35 + 0.1 * std::sin(2 * M_PI * t)}, 2);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  setColor(cr, withAlpha(hex(0xe8fbff), 0.9));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // A shimmer running round the rim.
  for (int i = 0; i < 2; ++i) {
    // Two arcs half a turn apart, each 0.9 radians long, drawn just inside the rim.
    double a = 2 * M_PI * t + i * M_PI;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r - 6, a, a + 0.9);
    setColor(cr, withAlpha(tone::white, 0.95));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
  }
  gloss(cr, c - 55, c - 88, 62, 26, 0.45);
}

void drawBarrierBurst(cairo_t* cr, int frame, int frames) {
  if (frame == frames - 1) return;  // the sheet rests on its last frame: nothing left to see
  // The return above also covers a sheet of one frame, which would otherwise divide by zero here.
  double t = static_cast<double>(frame) / (frames - 1);
  const double c = 100;
  double fade = 1 - t;
  // The square root makes the ring burst out fast and then slow down: at t = 0.25 it has already
  // reached 57.5, halfway between 20 and 95.
  double ring = 20 + 75 * std::sqrt(t);
  // A white flash, the shock ring, and the bubble's shards flying out past it.
  glow(cr, c, c, 40 + 50 * t, withAlpha(tone::white, std::max(0.0, 1 - 4 * t)));
  glow(cr, c, c, std::min(ring * 1.1, 96.0), withAlpha(hex(0xe8fbff), 0.9 * fade * fade));
  cairo_new_path(cr);
  cairo_arc(cr, c, c, ring, 0, 2 * M_PI);
  setColor(cr, withAlpha(hex(0xd8f6ff), fade));
  cairo_set_line_width(cr, 10 * fade + 1);
  cairo_stroke(cr);
  // The same seed in every frame gives each shard the same direction, speed and spin throughout,
  // so only t moves it. Adding or reordering draws in the loop changes the whole pattern.
  Dice dice(11);
  for (int i = 0; i < 16; ++i) {
    double a = dice.range(0, 2 * M_PI), speed = dice.range(0.7, 1.15), spin = dice.range(-4, 4);
    // Capped at 88 because a shard reaches about 8 further, which keeps it within 96 of the centre
    // at 100.
    double d = std::min(88.0, 14 + 80 * speed * std::sqrt(t));
    Saved saved(cr);
    cairo_translate(cr, c + d * std::cos(a), c + d * std::sin(a));
    cairo_rotate(cr, a + spin * t);
    polygon(cr, {{-7, -4}, {8, 0}, {-5, 6}});
    setColor(cr, withAlpha(hex(0xf0fcff), fade));
    cairo_fill(cr);
  }
}

// ---- particle textures: white on clear --------------------------------------

void softDot(cairo_t* cr, double c, double r, double alpha) {
  // The one value c serves as both x and y, so a dot off the diagonal needs a translated context.
  // Alpha reaches zero exactly at r, which leaves no hard rim.
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 1, 1, alpha * 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void particleDot(cairo_t* cr) { softDot(cr, 64, 62, 1); }

void particleSpark(cairo_t* cr) {
  softDot(cr, 64, 34, 0.9);
  for (int i = 0; i < 2; ++i) {
    Saved saved(cr);
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, i * M_PI / 2);
    // Squashes the gradient along with the circle, since softDot sets both up under this scale.
    // The 62-unit dot becomes a streak about 7.4 to each side of its axis, and the quarter turn
    // supplies the second arm of the cross.
    cairo_scale(cr, 1, 0.12);
    softDot(cr, 0, 62, 1);
  }
}

void particleStar(cairo_t* cr) {
  softDot(cr, 64, 50, 0.5);
  starPath(cr, 64, 64, 58, 24, 5);
  setColor(cr, tone::white);
  cairo_fill(cr);
}

void particleRing(cairo_t* cr) {
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, 64, 64, 46, 0, 2 * M_PI);
    // The three strokes share a radius and go from wide and faint (22, 0.25) to narrow and strong
    // (8, 0.95), which gives the ring soft edges without a gradient.
    setColor(cr, withAlpha(tone::white, 0.25 + 0.35 * i));
    cairo_set_line_width(cr, 22 - i * 7);
    cairo_stroke(cr);
  }
}

void particleSmoke(cairo_t* cr) {
  Dice dice(5);
  for (int i = 0; i < 9; ++i) {
    double x = 64 + dice.range(-22, 22), y = 64 + dice.range(-22, 22), r = dice.range(24, 36);
    Saved saved(cr);
    // softDot is centred on 64, so only the offset from there is applied. The farthest a puff can
    // reach on either axis is 22 + 36 = 58, which stays inside the 64 available.
    cairo_translate(cr, x - 64, y - 64);
    softDot(cr, 64, r, 0.45);
  }
}

void particleFlame(cairo_t* cr) {
  softDot(cr, 64, 60, 0.35);
  cairo_new_path(cr);
  cairo_move_to(cr, 64, 8);
  cairo_curve_to(cr, 64 + 16, 40, 64 + 40, 62, 64 + 40, 84);
  // Starts where the right-hand curve ends, at (104, 84), and leaves off where the left-hand one
  // begins. Its lowest point, 124, is also where the gradient becomes fully opaque.
  cairo_arc(cr, 64, 84, 40, 0, M_PI);
  cairo_curve_to(cr, 64 - 40, 62, 64 - 16, 40, 64, 8);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 8, 0, 124);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void particleSnow(cairo_t* cr) {
  softDot(cr, 64, 30, 0.7);
  for (int i = 0; i < 6; ++i) {
    Saved saved(cr);
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, i * M_PI / 3);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -56);
    cairo_move_to(cr, 0, -30);
    cairo_line_to(cr, -14, -44);
    cairo_move_to(cr, 0, -30);
    cairo_line_to(cr, 14, -44);
    setColor(cr, tone::white);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
  }
}

struct ParticleArt {
  // The middle part of the output path: "dot" becomes images/particle_dot.png. A new row in the
  // table is enough to add a job.
  const char* name;
  void (*draw)(cairo_t*);
};

const ParticleArt kParticles[] = {
    {"dot", particleDot},     {"spark", particleSpark}, {"star", particleStar}, {"ring", particleRing},
    {"smoke", particleSmoke}, {"flame", particleFlame}, {"snow", particleSnow},
};

// ---- boxes -------------------------------------------------------------------

enum class BoxKind { Character, Shootball, Lucky };

struct BoxStyle {
  BoxKind kind;
  Rgb color;  // the rarity or tier colour
  int grade;  // 1 to 4
};

// Boxes run in groups of four, one group per kind, with the grade rising inside each. Number 7
// gives 6 % 4 + 1 = 3, a Shootball box in the third colour; number 10 gives grade 2 and Lucky. The
// number must be at least 1, as the grade also indexes the colour table.
BoxStyle boxStyle(int number) {
  static const Rgb grades[4] = {hex(0x3fbf4a), hex(0x3f6ae8), hex(0xb02a8a), hex(0xff8a1a)};
  int grade = (number - 1) % 4 + 1;
  BoxKind kind = number <= 4 ? BoxKind::Character : number <= 8 ? BoxKind::Shootball : BoxKind::Lucky;
  return {kind, grades[grade - 1], grade};
}

// Metal bands: gold on the epic and legendary boxes, iron on the others.
Rgb boxBand(const BoxStyle& style) { return style.grade >= 3 ? tone::gold : hex(0xb8bcd0); }

void boxRays(cairo_t* cr, double cx, double cy, double radius, Rgb color, double alpha) {
  Rgb light = lighter(color, 0.6);
  for (int i = 0; i < 14; ++i) {
    // Fans the rays evenly about straight up: offsets run from -1.3 to 1.3 radians. Each is 0.1
    // wide on a step of 0.2, so gaps equal rays.
    double a = -M_PI / 2 + (i - 6.5) * 0.2;
    polygon(cr, {{cx, cy},
                 {cx + radius * std::cos(a - 0.05), cy + radius * std::sin(a - 0.05)},
                 {cx + radius * std::cos(a + 0.05), cy + radius * std::sin(a + 0.05)}});
    // Each ray fades out before the frame's edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    double strength = alpha * (i % 2 ? 0.6 : 1);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, strength);
    cairo_pattern_add_color_stop_rgba(p, 0.7, light.r, light.g, light.b, strength * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, light.r, light.g, light.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

// The emblem that tells the kinds apart: a hero's helm, an orb, or a question mark.
void boxEmblem(cairo_t* cr, const BoxStyle& style, double cx, double cy) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 58, 0, 2 * M_PI);
  paintShape(cr, style.grade >= 3 ? tone::gold : hex(0xe8e0c8), 7, 0.35);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 44, 0, 2 * M_PI);
  paintShape(cr, darker(style.color, 0.25), 5);
  switch (style.kind) {
    // The braces give the case its own scope, so the later labels don't jump past the
    // initialisation of these locals, and the clip and scale end with it.
    case BoxKind::Character: {
      Look hero;
      hero.skin = hex(0xf0c096);
      hero.hair = hex(0x6b3f22);
      hero.outfit = style.color;
      hero.trim = tone::gold;
      hero.headgear = Headgear::Helmet;
      hero.headgearColor = hex(0xd8e0f0);
      hero.rarity = Rarity::Rare;
      hero.gender = '?';
      Saved saved(cr);
      cairo_arc(cr, cx, cy, 42, 0, 2 * M_PI);
      cairo_clip(cr);
      // Puts the figure's point (64, 52) on the emblem's centre. The offset carries the factor 1.2
      // because it is applied before the scale.
      cairo_translate(cr, cx - 64 * 1.2, cy - 52 * 1.2);
      cairo_scale(cr, 1.2, 1.2);
      drawFigure(cr, hero, {});
      break;
    }
    case BoxKind::Shootball: {
      orb(cr, cx, cy, 28, lighter(style.color, 0.2), 5);
      break;
    }
    case BoxKind::Lucky:
      drawText(cr, "?", cx, cy + 2, {.size = 78, .fill = tone::cream, .stroke = tone::ink, .strokeWidth = 8});
      break;
  }
}

void boxStars(cairo_t* cr, int count, double cx, double y) {
  for (int i = 0; i < count; ++i) {
    // Centres the row for any count: four stars sit at -66, -22, 22 and 66. The 2.0 matters, since
    // whole-number division would shift even counts sideways.
    double x = cx + (i - (count - 1) / 2.0) * 44;
    starPath(cr, x, y, 20, 9, 5);
    paintShape(cr, tone::goldLight, 4);
  }
}

void boxBody(cairo_t* cr, const BoxStyle& style, double cx) {
  Rgb body = style.kind == BoxKind::Lucky ? style.color : mix(tone::wood, style.color, 0.35);
  roundedRect(cr, cx - 180, 240, 360, 200, 26);
  paintShape(cr, body, 9);
  if (style.kind == BoxKind::Lucky) {
    roundedRect(cr, cx - 30, 240, 60, 200, 4);
    paintShape(cr, tone::gold, 7);
    return;
  }
  for (int side : {-1, 1}) {
    roundedRect(cr, cx + side * 120 - 18, 240, 36, 200, 4);
    paintShape(cr, boxBand(style), 7, 0.35);
  }
  // Planks.
  for (int i = 1; i < 3; ++i) {
    double y = 240 + i * 66;
    cairo_new_path(cr);
    // The gaps from 102 to 138 on both sides are where the metal straps lie, so the seams don't
    // run across them. Moving a strap means changing these ends too.
    for (auto [from, to] : {std::pair{-172.0, -138.0}, {-102.0, 102.0}, {138.0, 172.0}}) {
      cairo_move_to(cr, cx + from, y);
      cairo_line_to(cr, cx + to, y);
    }
    setColor(cr, withAlpha(darker(body, 0.5), 0.6));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
}

// The lid, drawn with its hinge end at the origin: domed for heroes, flat for
// shootballs, a bowed lid for the lucky gift.
void boxLid(cairo_t* cr, const BoxStyle& style) {
  cairo_new_path(cr);
  if (style.kind == BoxKind::Character) {
    cairo_move_to(cr, 0, 0);
    // With both control points at -120 the curve peaks at three quarters of that, so the dome is
    // 90 high.
    cairo_curve_to(cr, 0, -120, 380, -120, 380, 0);
    cairo_close_path(cr);
  } else {
    roundedRect(cr, 0, -80, 380, 80, 22);
  }
  paintShape(cr, style.kind == BoxKind::Lucky ? lighter(style.color, 0.1) : mix(tone::wood, style.color, 0.3), 9);
  if (style.kind != BoxKind::Lucky) {
    roundedRect(cr, -4, -14, 388, 26, 8);
    paintShape(cr, boxBand(style), 7, 0.35);
    return;
  }
  // Centred on 190, half the lid's width, so when the box is closed it lines up with the ribbon
  // that boxBody draws at cx - 30.
  roundedRect(cr, 160, -80, 60, 80, 4);
  paintShape(cr, tone::gold, 7);
  for (int side : {-1, 1}) {
    ellipse(cr, 190 + side * 48, -100, 50, 28);
    paintShape(cr, tone::gold, 7);
  }
  cairo_new_path(cr);
  cairo_arc(cr, 190, -96, 20, 0, 2 * M_PI);
  paintShape(cr, tone::goldLight, 6);
}

void boxSparkles(cairo_t* cr, const BoxStyle& style, double cx) {
  // Each pairing of grade and kind gets its own seed, since the kind adds at most 2 to a step of
  // 31. A box therefore keeps its own fixed sparkle pattern.
  Dice dice(static_cast<std::uint64_t>(style.grade) * 31 + static_cast<std::uint64_t>(style.kind));
  for (int i = 0; i < 14; ++i) {
    double x = cx + dice.range(-220, 220), y = dice.range(20, 230), r = dice.range(8, 18);
    starPath(cr, x, y, r, r * 0.4, 4, 0);
    paintShape(cr, i % 3 ? tone::goldLight : lighter(style.color, 0.6), 2.5);
  }
}

// frame 0: at rest; 1: the lid lifts and light leaks out; 2: open, light bursting.
void drawBoxFrame(cairo_t* cr, const BoxStyle& style, int frame) {
  const double cx = 250;
  groundShadow(cr, cx, 450, 190, 26, 0.45);
  if (frame > 0) {
    glow(cr, cx, 250, 240, withAlpha(lighter(style.color, 0.6), frame == 1 ? 0.45 : 0.8));
    if (frame == 2) boxRays(cr, cx, 250, 250, style.color, 0.55);
  }
  boxBody(cr, style, cx);
  if (frame > 0) {
    // Light inside the box.
    roundedRect(cr, cx - 160, 232, 320, 22, 10);
    setColor(cr, lighter(style.color, 0.8));
    cairo_fill(cr);
  }
  {
    Saved saved(cr);
    double lift = frame == 0 ? 0 : frame == 1 ? 26 : 70;
    // The lid is 380 wide against the body's 360, so it overhangs by 10 on each side. At rest its
    // base lies at 250, overlapping the body's top edge at 240.
    cairo_translate(cr, cx - 190, 250 - lift);
    // A negative angle turns the lid anticlockwise about its left end. At -0.12 the right end
    // rises about 45 more than the hinge.
    cairo_rotate(cr, frame == 0 ? 0 : frame == 1 ? -0.04 : -0.12);
    boxLid(cr, style);
  }
  boxEmblem(cr, style, cx, 336);
  boxStars(cr, style.grade, cx, 478);
  if (frame == 2) boxSparkles(cr, style, cx);
}

}  // namespace

// Only queues work: each entry pairs an output path with the function that paints it, and nothing
// is drawn here. The loop bounds of 17 and 12 must stay in step with kShootballs and with the
// numbers boxStyle handles.
void addItemArt(Jobs& jobs) {
  for (int row = 1; row <= 17; ++row) {
    ShootballRow ball = kShootballs[row - 1];
    // The row is captured by value because the local copy ends with each pass of the loop, while
    // the stored job lives on.
    jobs.push_back({"images/Shootballs/Shootball_" + std::to_string(row) + ".png",
                    [ball](Image& image) { drawShootball(image, ball); }});
  }
  jobs.push_back({"images/shootball.png", drawEnemyBullet});
  jobs.push_back({"images/fireball3.png", [](Image& image) {
                    const Asset& layout = assetAt("images/fireball3.png");
                    // The frame count comes from the same layout that divides the sheet, so the
                    // animation's timing follows a change in the number of frames.
                    eachFrame(image, layout, [&](int frame) { drawFlameFrame(image.cr(), frame, layout.frameCount); });
                  }});
  jobs.push_back({"images/bomb1.png", [](Image& image) { drawBomb(image, false); }});
  jobs.push_back({"images/bomb2.png", [](Image& image) { drawBomb(image, true); }});
  jobs.push_back({"images/missile.png", drawMissile});
  jobs.push_back({"images/splitter.png", drawSplitter});
  jobs.push_back({"images/magnet.png", drawMagnet});
  jobs.push_back({"images/barrier.png", [](Image& image) {
                    eachFrame(image, assetAt("images/barrier.png"),
                              [&](int frame) { drawBarrierFrame(image.cr(), frame); });
                  }});
  jobs.push_back({"images/barrier_explosion.png", [](Image& image) {
                    const Asset& layout = assetAt("images/barrier_explosion.png");
                    eachFrame(image, layout,
                              [&](int frame) { drawBarrierBurst(image.cr(), frame, layout.frameCount); });
                  }});
  for (const ParticleArt& particle : kParticles) {
    // Capturing by reference works here because kParticles has static storage and outlives the
    // jobs.
    jobs.push_back({std::string("images/particle_") + particle.name + ".png",
                    [&particle](Image& image) { particle.draw(image.cr()); }});
  }
  for (int number = 1; number <= 12; ++number) {
    std::string path = "images/box_" + std::to_string(number) + ".png";
    BoxStyle style = boxStyle(number);
    // Both captures are copies of loop locals. The path is needed again inside the job to look up
    // the sheet's layout.
    jobs.push_back({path, [path, style](Image& image) {
                      eachFrame(image, assetAt(path), [&](int frame) { drawBoxFrame(image.cr(), style, frame); });
                    }});
  }
}

}  // namespace kz::art
