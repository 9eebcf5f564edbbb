// The sixteen skills' icons (a spell's evolved form is grander than its base),
// the empty slot, and the mask that cuts icons to the spell buttons' slant.

#include <cmath>
#include <string>

#include "art/jobs.h"

namespace kz::art {
namespace {

// Icons are drawn on a square of 400 and scaled to the asset's size.
constexpr double kDrawnSize = 400;
// Half of kDrawnSize. The plain numbers below, such as the 400 in backdrop or the 330 under the
// lasers, are in the same units, so a new drawn size would need them changed as well.
constexpr double kC = 200;  // icon centre
// Counted in units of the 400 square, so it shrinks with the asset: in an image 100 pixels wide,
// 12 becomes 3 pixels.
constexpr double kLine = 12;

// Must run once, before anything is drawn: cairo_scale multiplies the current matrix and affects
// only what follows, so a second call would shrink or enlarge twice. For a 100 pixel image the
// factor is 0.25 and the centre, 200, lands on pixel 50. Width and height scale separately, so an
// image that isn't square stretches the icon.
void drawnAtSize(Image& image) { cairo_scale(image.cr(), image.width() / kDrawnSize, image.height() / kDrawnSize); }

// The square backdrop: a deep glow of the icon's colour; evolved icons add gold rays.
void backdrop(cairo_t* cr, Rgb color, bool evolved) {
  // The light starts from a small circle up and to the left of the centre, at (140, 130). The
  // outer circle's radius of 290 just passes the corners, which lie about 283 from the centre, so
  // the gradient spans the whole square.
  cairo_pattern_t* p = cairo_pattern_create_radial(kC - 60, kC - 70, 20, kC, kC, 290);
  Rgb inner = lighter(color, 0.15), outer = mix(darker(color, 0.55), tone::night, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_rectangle(cr, 0, 0, 400, 400);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so ours is dropped here; without
  // this, each icon would leak one pattern.
  cairo_pattern_destroy(p);
  if (evolved) {
    // The rays are 22.5 degrees apart and about 10 degrees wide, which leaves gaps a little wider
    // than the rays. At 320 long they run past the corners, so their outer edges are never seen.
    for (int i = 0; i < 16; ++i) {
      double a = i * M_PI / 8;
      polygon(cr, {{kC, kC},
                   {kC + 320 * std::cos(a - 0.09), kC + 320 * std::sin(a - 0.09)},
                   {kC + 320 * std::cos(a + 0.09), kC + 320 * std::sin(a + 0.09)}});
      setColor(cr, withAlpha(tone::goldLight, 0.16));
      cairo_fill(cr);
    }
    glow(cr, kC, kC, 200, withAlpha(tone::goldLight, 0.35));
  }
  glow(cr, kC, kC, 170, withAlpha(lighter(color, 0.5), 0.35));
}

// The count is the number of tries, not of stars: a spot less than 120 from the centre is dropped,
// which keeps the icon's subject clear. Positions are in the icon's own square, so any turn or
// shift must be undone before the call.
void sparkles(cairo_t* cr, int count, std::uint64_t seed) {
  Dice dice(seed);
  for (int i = 0; i < count; ++i) {
    double x = dice.range(40, 360), y = dice.range(40, 360), r = dice.range(12, 22);
    // The test comes after the three draws, so a dropped star uses up as many numbers as a painted
    // one. Changing the 120 therefore hides or shows stars without moving the others.
    if (std::hypot(x - kC, y - kC) < 120) continue;
    starPath(cr, x, y, r, r * 0.35, 4, 0);
    paintShape(cr, tone::goldLight, 4);
  }
}

// The sword is modelled upright about the origin, its tip at (0, -160). Since y grows downwards, a
// positive turn is clockwise: with Damage's quarter of pi and scale of 1.05, the tip ends up at
// about (319, 91), in the upper right.
void sword(cairo_t* cr, double cx, double cy, double scale, double turn, Rgb blade) {
  Saved saved(cr);
  // Cairo applies the latest transform to the points first, so they are scaled, then turned, then
  // moved. In another order the turn or the scale would also shift the sword away from (cx, cy).
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turn);
  cairo_scale(cr, scale, scale);
  polygon(cr, {{-22, 40}, {-22, -120}, {0, -160}, {22, -120}, {22, 40}});
  paintShape(cr, blade, kLine, 0.35);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -130);
  cairo_line_to(cr, 0, 30);
  setColor(cr, withAlpha(tone::white, 0.6));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // The parts overlap so that no gap shows: the guard starts at 36, above the blade's end at 40,
  // the grip starts at 60, inside the guard, and the pommel covers the grip's end at 122.
  roundedRect(cr, -62, 36, 124, 26, 10);
  paintShape(cr, tone::gold, kLine);
  roundedRect(cr, -13, 60, 26, 62, 8);
  paintShape(cr, tone::wood, kLine);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 130, 18, 0, 2 * M_PI);
  paintShape(cr, tone::gold, kLine);
}

// Lays the path only; the caller paints it. The w and h are half extents, so Shield's outer call,
// with 120 and 150 about (200, 210), spans 80 to 320 across and 60 to 360 down. The top middle is
// the highest point and the side corners sit a little lower.
void shieldShape(cairo_t* cr, double cx, double cy, double w, double h) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w, cy - h * 0.75);
  cairo_curve_to(cr, cx - w * 0.35, cy - h * 0.85, cx - w * 0.15, cy - h, cx, cy - h);
  cairo_curve_to(cr, cx + w * 0.15, cy - h, cx + w * 0.35, cy - h * 0.85, cx + w, cy - h * 0.75);
  cairo_curve_to(cr, cx + w, cy + h * 0.2, cx + w * 0.55, cy + h * 0.75, cx, cy + h);
  cairo_curve_to(cr, cx - w * 0.55, cy + h * 0.75, cx - w, cy + h * 0.2, cx - w, cy - h * 0.75);
  cairo_close_path(cr);
}

// Lays the path from the bottom point up the left lobe to the notch and back down the right. The
// control points at 1.4 times the size only pull the curve: the heart reaches about 0.87 of the
// size to each side, or some 118 for Health's 135.
void heart(cairo_t* cr, double cx, double cy, double size) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy + size * 0.9);
  cairo_curve_to(cr, cx - size * 1.4, cy, cx - size * 0.9, cy - size * 1.05, cx, cy - size * 0.45);
  cairo_curve_to(cr, cx + size * 0.9, cy - size * 1.05, cx + size * 1.4, cy, cx, cy + size * 0.9);
  cairo_close_path(cr);
}

// Both measures are halves: Heal1's 130 and 45 give a cross 260 long with bars 90 thick. The arm
// must be greater than the width, or the notches at the corners vanish or turn inside out.
void cross(cairo_t* cr, double cx, double cy, double arm, double width) {
  polygon(cr, {{cx - width, cy - arm},
               {cx + width, cy - arm},
               {cx + width, cy - width},
               {cx + arm, cy - width},
               {cx + arm, cy + width},
               {cx + width, cy + width},
               {cx + width, cy + arm},
               {cx - width, cy + arm},
               {cx - width, cy + width},
               {cx - arm, cy + width},
               {cx - arm, cy - width},
               {cx - width, cy - width}});
}

// The shape isn't centred on cy: the tip is 1.5 sizes above it and the base 1.05 below. Flame1's
// outer flame, at 240 with size 120, runs from 60 to 366, which is why its callers pass a centre
// below the middle.
void flameShape(cairo_t* cr, double cx, double cy, double size) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - size * 1.5);
  cairo_curve_to(cr, cx + size * 0.2, cy - size * 0.9, cx + size * 1.0, cy - size * 0.7, cx + size * 0.95,
                 cy + size * 0.2);
  cairo_curve_to(cr, cx + size * 0.95, cy + size * 0.8, cx + size * 0.5, cy + size * 1.05, cx, cy + size * 1.05);
  cairo_curve_to(cr, cx - size * 0.5, cy + size * 1.05, cx - size * 0.95, cy + size * 0.8, cx - size * 0.95,
                 cy + size * 0.2);
  // The left edge climbs to a second, lower tongue; the next curve dips from there before it rises
  // to the main tip. This is what keeps the flame from being symmetrical.
  cairo_curve_to(cr, cx - size * 0.95, cy - size * 0.35, cx - size * 0.45, cy - size * 0.5, cx - size * 0.35,
                 cy - size * 0.95);
  cairo_curve_to(cr, cx - size * 0.1, cy - size * 0.6, cx - size * 0.05, cy - size * 1.1, cx, cy - size * 1.5);
  cairo_close_path(cr);
}

// Here x is the right end of the first line. Each further line starts 14 and ends 6 more to the
// right, so it is 8 shorter: Agility's two run from 20 to 110 and from 34 to 116. The gap has no
// effect when the count is 1.
void speedLines(cairo_t* cr, double x, double y, int count, double length, double gap) {
  for (int i = 0; i < count; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - length + i * 14, y + i * gap);
    cairo_line_to(cr, x + i * 6, y + i * gap);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 22);
    // Keeping the path lets the same line be stroked again, narrower and lighter, which leaves 6
    // units of ink showing on each side.
    cairo_stroke_preserve(cr);
    setColor(cr, tone::cream);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  }
}

// The beam starts 20 above the square, so it seems to come in from beyond the edge, and ends at
// 280. The white core has the same centre, two fifths of the width, and stops 10 sooner.
void beam(cairo_t* cr, double x, double width, Rgb color) {
  glow(cr, x, 150, width * 2.2, withAlpha(color, 0.6));
  roundedRect(cr, x - width / 2, -20, width, 300, width / 2);
  paintShape(cr, color, kLine * 0.7, 0.2);
  roundedRect(cr, x - width / 5, -20, width / 2.5, 290, width / 5);
  setColor(cr, withAlpha(tone::white, 0.9));
  cairo_fill(cr);
}

// The fill is nearly clear in the middle and denser towards the rim, so the backdrop shows
// through. One circle path serves the fill, the outline and the thin light stroke, so nothing in
// between may clear it.
void bubble(cairo_t* cr, double r, Rgb color) {
  cairo_pattern_t* p = cairo_pattern_create_radial(kC, kC, r * 0.3, kC, kC, r);
  cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, 0.1);
  cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0.75);
  cairo_new_path(cr);
  cairo_arc(cr, kC, kC, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  outline(cr, kLine);
  setColor(cr, lighter(color, 0.6));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  gloss(cr, kC - r * 0.35, kC - r * 0.55, r * 0.4, r * 0.18, 0.8);
}

// Furious eyes under brows slanting down to the middle, and a shouting mouth.
void furyFace(cairo_t* cr, double cy, Rgb glowColor) {
  // The side mirrors the x offsets. On the right, x is 258 and the upper lid falls from 300 at the
  // outside to 224 near the nose, while the pupil sits at 250, 8 units inwards.
  for (int side : {-1, 1}) {
    double x = kC + side * 58;
    polygon(cr,
            {{x + side * 42, cy - 30}, {x - side * 34, cy + 2}, {x - side * 26, cy + 22}, {x + side * 30, cy + 16}});
    paintShape(cr, tone::cream, kLine);
    glow(cr, x - side * 8, cy + 10, 26, withAlpha(glowColor, 0.8));
    cairo_new_path(cr);
    cairo_arc(cr, x - side * 8, cy + 10, 10, 0, 2 * M_PI);
    setColor(cr, tone::ink);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, kC - 62, cy + 62);
  cairo_line_to(cr, kC + 62, cy + 62);
  cairo_curve_to(cr, kC + 58, cy + 128, kC - 58, cy + 128, kC - 62, cy + 62);
  cairo_close_path(cr);
  paintShape(cr, hex(0x5a0a1a), kLine);
  // The fangs hang from just below the upper lip and are painted after the mouth so that they show
  // against it. Their tips, at 92, stay above the mouth's lowest point, near 111.
  for (int side : {-1, 1}) {
    polygon(cr, {{kC + side * 44, cy + 64}, {kC + side * 24, cy + 64}, {kC + side * 34, cy + 92}});
    paintShape(cr, tone::white, 5);
  }
}

// The wing spreads to the left of its root, to a tip 1.3 sizes out and 0.7 up. For Agility's
// larger wing, rooted at (195, 190) with size 130, that is (26, 99).
void wingShape(cairo_t* cr, double rootX, double rootY, double size) {
  cairo_new_path(cr);
  cairo_move_to(cr, rootX, rootY);
  cairo_curve_to(cr, rootX - size * 0.4, rootY - size * 0.8, rootX - size * 1.0, rootY - size * 0.9, rootX - size * 1.3,
                 rootY - size * 0.7);
  // Three scallops lead back from the tip in equal steps, the first ending at about (82, 136) in
  // the same example. The last ends straight below the root by 0.15 of the size, and closing the
  // path joins the two.
  for (int i = 1; i <= 3; ++i) {
    double t = i / 3.0;
    double ex = rootX - size * 1.3 * (1 - t), ey = rootY - size * 0.7 * (1 - t) + size * 0.15 * t;
    cairo_curve_to(cr, ex - size * 0.25, ey + size * 0.1, ex - size * 0.1, ey + size * 0.3, ex, ey);
  }
  cairo_close_path(cr);
}

using Drawer = void (*)(cairo_t*);

// The name becomes the file name, and the colour and the evolved flag go to backdrop. The flag
// adds rays but no sparkles; a drawer asks for those itself. A drawer is a plain function pointer,
// so its lambda can't capture anything.
struct IconArt {
  const char* name;
  Rgb color;
  bool evolved;
  Drawer draw;
};

// The queued jobs keep references to these entries, so the table must outlive them, as it does by
// being static. Two entries with the same name would give two jobs the same path.
const IconArt kIcons[] = {
    {"Damage", hex(0xd83a3a), false, [](cairo_t* cr) { sword(cr, kC, kC + 10, 1.05, M_PI / 4, hex(0xe6ecf8)); }},
    {"Shield", hex(0x3a6ad8), false,
     [](cairo_t* cr) {
       shieldShape(cr, kC, kC + 10, 120, 150);
       paintShape(cr, tone::sky, kLine, 0.35);
       shieldShape(cr, kC, kC + 10, 80, 105);
       paintShape(cr, hex(0xe8eefc), kLine * 0.7, 0.3);
       starPath(cr, kC, kC, 40, 18, 5);
       paintShape(cr, tone::gold, kLine * 0.6);
     }},
    {"Crit", hex(0xe07a1a), false,
     [](cairo_t* cr) {
       // Goes from the largest ring to the smallest, since each disc covers the middle of the one
       // before. The radii 144, 96 and 48 come out cream, ruby and cream.
       for (int i = 3; i >= 1; --i) {
         cairo_new_path(cr);
         cairo_arc(cr, kC, kC, i * 48, 0, 2 * M_PI);
         paintShape(cr, i % 2 ? tone::cream : tone::ruby, kLine);
       }
       starPath(cr, kC + 50, kC - 50, 80, 30, 8, -70);
       paintShape(cr, tone::goldLight, kLine);
     }},
    {"Health", hex(0x3aa84a), false,
     [](cairo_t* cr) {
       heart(cr, kC, kC, 135);
       paintShape(cr, tone::ruby, kLine, 0.32);
       cross(cr, kC, kC - 10, 45, 15);
       paintShape(cr, tone::cream, kLine * 0.7);
       gloss(cr, kC - 65, kC - 75, 35, 18, 0.6);
     }},
    {"Agility", hex(0x2ab0c8), false,
     [](cairo_t* cr) {
       speedLines(cr, kC - 90, kC + 60, 2, 90, 45);
       // A winged boot.
       cairo_new_path(cr);
       cairo_move_to(cr, kC - 10, kC - 110);
       cairo_line_to(cr, kC + 70, kC - 110);
       cairo_line_to(cr, kC + 70, kC + 40);
       cairo_curve_to(cr, kC + 150, kC + 50, kC + 160, kC + 90, kC + 150, kC + 120);
       cairo_line_to(cr, kC - 10, kC + 120);
       cairo_close_path(cr);
       paintShape(cr, tone::wood, kLine);
       roundedRect(cr, kC - 20, kC - 130, 100, 36, 12);
       paintShape(cr, tone::gold, kLine);
       // The larger, bluish wing goes first and the smaller white one over it, rooted 10 higher,
       // so the first shows as a second row of feathers.
       wingShape(cr, kC - 5, kC - 10, 130);
       paintShape(cr, hex(0xcfe8ff), kLine * 0.8, 0.25);
       wingShape(cr, kC - 5, kC - 20, 95);
       paintShape(cr, tone::white, kLine * 0.7, 0.2);
     }},
    {"Armor", hex(0x6a5ab8), false,
     [](cairo_t* cr) {
       cairo_new_path(cr);
       cairo_move_to(cr, kC - 130, kC - 100);
       cairo_line_to(cr, kC - 50, kC - 130);
       cairo_curve_to(cr, kC - 20, kC - 95, kC + 20, kC - 95, kC + 50, kC - 130);
       cairo_line_to(cr, kC + 130, kC - 100);
       cairo_line_to(cr, kC + 100, kC - 20);
       cairo_line_to(cr, kC + 95, kC + 130);
       cairo_curve_to(cr, kC + 30, kC + 150, kC - 30, kC + 150, kC - 95, kC + 130);
       cairo_line_to(cr, kC - 100, kC - 20);
       cairo_close_path(cr);
       paintShape(cr, hex(0xc8d0e4), kLine, 0.4);
       // The seam runs from 110 to 340, just inside the neckline's lowest point at about 96 and
       // the hem's at 345. The belt is painted later so that it crosses over the seam.
       cairo_new_path(cr);
       cairo_move_to(cr, kC, kC - 90);
       cairo_line_to(cr, kC, kC + 140);
       setColor(cr, tone::ink);
       cairo_set_line_width(cr, 7);
       cairo_stroke(cr);
       gloss(cr, kC - 50, kC - 40, 40, 60, 0.5);
       roundedRect(cr, kC - 100, kC + 40, 200, 30, 10);
       paintShape(cr, tone::gold, kLine * 0.8);
     }},
    {"Shooter", hex(0xe0a020), false,
     [](cairo_t* cr) {
       // The orbs climb to the right, at (180, 290), (220, 195) and (260, 100), each with one
       // speed line to its left.
       for (int i = 0; i < 3; ++i) {
         double y = kC + 90 - i * 95, x = kC - 40 + i * 40;
         speedLines(cr, x - 40, y - 20, 1, 70, 0);
         orb(cr, x + 20, y, 42, tone::leaf, kLine);
       }
     }},
    {"XShoot", hex(0xc03aa8), false,
     [](cairo_t* cr) {
       // The three shots fan out from a pivot at (200, 320), about 26 degrees apart. The middle
       // orb lands at (200, 100) and the outer ones about 96 to each side and 22 lower. Each pass
       // moves to the pivot anew, so its transform must not carry over into the next.
       for (int i = -1; i <= 1; ++i) {
         Saved saved(cr);
         cairo_translate(cr, kC, kC + 120);
         cairo_rotate(cr, i * 0.45);
         roundedRect(cr, -10, -200, 20, 130, 10);
         setColor(cr, withAlpha(tone::cream, 0.6));
         cairo_fill(cr);
         orb(cr, 0, -220, 40, tone::leaf, kLine);
       }
       drawText(cr, "x2", kC, kC + 110, {.size = 110, .fill = tone::goldLight, .stroke = tone::ink, .strokeWidth = 16});
     }},
    {"Heal1", hex(0x2a9a5a), false,
     [](cairo_t* cr) {
       cross(cr, kC, kC, 130, 45);
       paintShape(cr, hex(0x6ae07a), kLine, 0.3);
       gloss(cr, kC - 20, kC - 90, 20, 30, 0.6);
     }},
    {"Heal2", hex(0x2a9a5a), true,
     [](cairo_t* cr) {
       shieldShape(cr, kC, kC + 10, 150, 170);
       paintShape(cr, tone::sky, kLine, 0.35);
       heart(cr, kC, kC, 100);
       paintShape(cr, tone::ruby, kLine, 0.32);
       cross(cr, kC, kC - 8, 40, 14);
       paintShape(cr, tone::goldLight, kLine * 0.7);
       sparkles(cr, 6, 3);
     }},
    {"Laser1", hex(0xd83a6a), false,
     [](cairo_t* cr) {
       beam(cr, kC, 70, hex(0xff5a8a));
       starPath(cr, kC, 330, 70, 28, 6);
       paintShape(cr, tone::goldLight, kLine);
     }},
    {"Laser2", hex(0xd83a6a), true,
     [](cairo_t* cr) {
       // The side beams come first so that the wider middle one, with its glow, lies over them.
       // The star is painted last and covers the middle beam's foot.
       beam(cr, kC - 110, 46, hex(0xff5a8a));
       beam(cr, kC + 110, 46, hex(0xff5a8a));
       beam(cr, kC, 80, hex(0xff7aa8));
       starPath(cr, kC, 330, 80, 32, 8);
       paintShape(cr, tone::goldLight, kLine);
       sparkles(cr, 5, 4);
     }},
    {"Grenade1", hex(0x5a6a3a), false,
     [](cairo_t* cr) {
       cairo_new_path(cr);
       cairo_move_to(cr, kC + 60, kC - 90);
       cairo_curve_to(cr, kC + 90, kC - 150, kC + 120, kC - 120, kC + 140, kC - 160);
       setColor(cr, tone::ink);
       cairo_set_line_width(cr, 22);
       cairo_stroke_preserve(cr);
       setColor(cr, tone::parchment);
       cairo_set_line_width(cr, 10);
       cairo_stroke(cr);
       orb(cr, kC - 10, kC + 30, 125, hex(0x3a3a6a), kLine);
       // The spark sits 5 units beyond the fuse's end at (340, 40) and is painted last to cover
       // it.
       starPath(cr, kC + 145, kC - 165, 45, 16, 8);
       paintShape(cr, tone::goldLight, kLine * 0.7);
     }},
    {"Grenade2", hex(0x5a6a3a), true,
     [](cairo_t* cr) {
       // The rocket is modelled upright about the origin and turned by an eighth of a circle, so
       // its nose, at (0, -180), points to about (327, 73). The exhaust and fins are painted
       // before the hull, which hides their inner edges.
       Saved saved(cr);
       cairo_translate(cr, kC, kC);
       cairo_rotate(cr, M_PI / 4);
       flameShape(cr, 0, 200, 50);
       paintShape(cr, tone::ember, kLine);
       polygon(cr, {{-50, 60}, {-100, 140}, {-50, 120}});
       paintShape(cr, tone::ruby, kLine);
       polygon(cr, {{50, 60}, {100, 140}, {50, 120}});
       paintShape(cr, tone::ruby, kLine);
       cairo_new_path(cr);
       cairo_move_to(cr, -50, 140);
       cairo_line_to(cr, -50, -60);
       cairo_curve_to(cr, -50, -120, -10, -170, 0, -180);
       cairo_curve_to(cr, 10, -170, 50, -120, 50, -60);
       cairo_line_to(cr, 50, 140);
       cairo_close_path(cr);
       paintShape(cr, tone::cream, kLine, 0.35);
       cairo_new_path(cr);
       cairo_arc(cr, 0, -40, 24, 0, 2 * M_PI);
       paintShape(cr, tone::sky, kLine * 0.7);
       // Back to the icon's own square for the sparkles.
       cairo_rotate(cr, -M_PI / 4);
       // The steps are undone in reverse order: were the turn still in force, this shift would run
       // along the turned axes and the sparkles would scatter about the wrong point.
       cairo_translate(cr, -kC, -kC);
       sparkles(cr, 5, 5);
     }},
    {"Barrier1", hex(0x2a7ab8), false, [](cairo_t* cr) { bubble(cr, 140, hex(0xbfeaff)); }},
    {"Barrier2", hex(0x2a3ab8), true,
     [](cairo_t* cr) {
       bubble(cr, 150, hex(0x6a8aff));
       shieldShape(cr, kC, kC + 5, 65, 80);
       paintShape(cr, tone::gold, kLine, 0.35);
       cross(cr, kC, kC, 30, 10);
       paintShape(cr, tone::cream, kLine * 0.5);
       sparkles(cr, 6, 6);
     }},
    {"Flame1", hex(0xc8461a), false,
     [](cairo_t* cr) {
       flameShape(cr, kC, kC + 40, 120);
       paintShape(cr, tone::ember, kLine, 0.35);
       // The inner flame runs from about 188 to 353, so it stays inside the outer one, whose base
       // is at 366.
       flameShape(cr, kC, kC + 85, 65);
       paintShape(cr, tone::goldLight, kLine * 0.7, 0.25);
     }},
    {"Flame2", hex(0x1a6ac8), true,
     [](cairo_t* cr) {
       flameShape(cr, kC, kC + 40, 125);
       paintShape(cr, hex(0x6ac8ff), kLine, 0.35);
       flameShape(cr, kC, kC + 85, 68);
       paintShape(cr, hex(0xeefaff), kLine * 0.7, 0.25);
       // Six spokes of 40, 60 degrees apart, make a small star of three crossing lines about (200,
       // 280), over the inner flame.
       for (int i = 0; i < 6; ++i) {
         Saved saved(cr);
         cairo_translate(cr, kC, kC + 80);
         cairo_rotate(cr, i * M_PI / 3);
         cairo_new_path(cr);
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 0, -40);
         setColor(cr, hex(0x2a6ab8));
         cairo_set_line_width(cr, 9);
         cairo_stroke(cr);
       }
       sparkles(cr, 6, 7);
     }},
    {"Split1", hex(0x7a3ab8), false,
     [](cairo_t* cr) {
       orb(cr, kC, kC + 20, 85, hex(0x7a3ab8), kLine);
       for (int side : {-1, 1}) {
         polygon(cr, {{kC + side * 100, kC - 20}, {kC + side * 170, kC + 20}, {kC + side * 100, kC + 60}});
         paintShape(cr, tone::goldLight, kLine);
       }
       starPath(cr, kC, kC - 100, 40, 15, 6);
       paintShape(cr, tone::ember, kLine * 0.7);
     }},
    {"Split3", hex(0x3a2ab8), true,
     [](cairo_t* cr) {
       // One outline traces the whole magnet: over the outer arc, down the right leg, up its inner
       // side, back over the inner arc and down the left leg.
       cairo_new_path(cr);
       cairo_arc(cr, kC, kC - 20, 120, M_PI, 2 * M_PI);
       cairo_line_to(cr, kC + 120, kC + 110);
       cairo_line_to(cr, kC + 55, kC + 110);
       cairo_line_to(cr, kC + 55, kC - 20);
       // The negative arc runs back from right to left over the top. A plain cairo_arc with these
       // angles would go round through the bottom and fill the gap between the legs.
       cairo_arc_negative(cr, kC, kC - 20, 55, 0, -M_PI);
       cairo_line_to(cr, kC - 55, kC + 110);
       cairo_line_to(cr, kC - 120, kC + 110);
       cairo_close_path(cr);
       paintShape(cr, tone::ruby, kLine, 0.35);
       for (int side : {-1, 1}) {
         // Each tip is 70 wide on a leg 65 wide and starts 10 above the leg's end, so it covers
         // the end with a slight overhang.
         roundedRect(cr, kC + side * 87 - 35, kC + 100, 70, 60, 10);
         paintShape(cr, hex(0xe0e8f8), kLine, 0.35);
       }
       sparkles(cr, 6, 8);
     }},
    {"Rage1", hex(0xc82a2a), false,
     [](cairo_t* cr) {
       starPath(cr, kC, kC, 170, 110, 12);
       paintShape(cr, tone::ember, kLine);
       furyFace(cr, kC - 40, tone::ruby);
     }},
    {"Rage2", hex(0x8a1a3a), true,
     [](cairo_t* cr) {
       starPath(cr, kC, kC, 178, 112, 14);
       paintShape(cr, tone::gold, kLine);
       starPath(cr, kC, kC, 130, 100, 14);
       paintShape(cr, tone::ruby, kLine * 0.7);
       furyFace(cr, kC - 40, tone::goldLight);
       sparkles(cr, 6, 9);
     }},
    {"Shoot", hex(0x2a8a4a), false,
     [](cairo_t* cr) {
       // The two trails both end at 390, and the orb painted after them hides their upper ends.
       roundedRect(cr, kC - 45, kC - 10, 90, 200, 45);
       setColor(cr, withAlpha(tone::goldLight, 0.55));
       cairo_fill(cr);
       roundedRect(cr, kC - 22, kC + 10, 44, 180, 22);
       setColor(cr, withAlpha(tone::white, 0.7));
       cairo_fill(cr);
       orb(cr, kC, kC - 40, 95, tone::leaf, kLine);
       starPath(cr, kC, kC - 40, 30, 12, 4, 0);
       paintShape(cr, tone::cream, 4);
     }},
};

void drawEmptySlot(cairo_t* cr) {
  backdrop(cr, tone::dusk, false);
  roundedRect(cr, 70, 70, 260, 260, 50);
  static const double dash[] = {30, 22};
  cairo_set_dash(cr, dash, 2, 0);
  setColor(cr, withAlpha(tone::lilac, 0.8));
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  // Dashes stay set on a context until changed, so they are cleared here to keep any later stroke
  // solid.
  cairo_set_dash(cr, nullptr, 0, 0);
  cross(cr, kC, kC, 60, 14);
  setColor(cr, withAlpha(tone::lilac, 0.8));
  cairo_fill(cr);
}

// White where the icon shows: the spell button's slant, fitted into the icon
// with a black margin all round.
void drawMask(cairo_t* cr) {
  setColor(cr, {0, 0, 0, 1});
  cairo_paint(cr);
  // The button is a slanted shape 230 wide and 170 high, enlarged about 1.65 times to a width of
  // 380. Its corners come to about (10, 60), (250, 60), (390, 340) and (150, 340), so the margin
  // is 10 at the sides and some 60 above and below.
  const double s = 380.0 / 230.0, x0 = kC - 115 * s, y0 = kC - 85 * s;
  polygon(cr, {{x0, y0}, {x0 + 145 * s, y0}, {x0 + 230 * s, y0 + 170 * s}, {x0 + 85 * s, y0 + 170 * s}});
  setColor(cr, tone::white);
  cairo_fill(cr);
}

}  // namespace

// Only queues the work; the drawing happens when a job's function is called with its image.
// Capturing the entry by reference is sound because it refers to the static table. Were the loop
// variable a copy, the jobs would be left with dangling references.
void addIconArt(Jobs& jobs) {
  for (const IconArt& icon : kIcons) {
    jobs.push_back({std::string("icons/noborder/") + icon.name + ".png", [&icon](Image& image) {
                      drawnAtSize(image);
                      // The backdrop fills the whole square with opaque colour, so it has to come
                      // after the scaling and before the icon.
                      backdrop(image.cr(), icon.color, icon.evolved);
                      icon.draw(image.cr());
                    }});
  }
  // The empty slot and the mask stand outside the table because they don't fit its pattern: the
  // first calls backdrop itself and the second must have none, being pure black and white.
  jobs.push_back({"icons/noborder/Empty.png", [](Image& image) {
                    drawnAtSize(image);
                    drawEmptySlot(image.cr());
                  }});
  jobs.push_back({"icons/noborder/mask.png", [](Image& image) {
                    drawnAtSize(image);
                    drawMask(image.cr());
                  }});
}

}  // namespace kz::art
