/*
 * Draws one fighter with cairo from a Look, which says what it wears, and a Pose, which says where
 * it faces and which foot is forward. drawFigure sets the scale, turns a right-facing pose into a
 * mirrored left-facing one and has layout() work out a Body, the measurements that the painters
 * below read and do not change. The order of the painters is the depth of the picture, since later
 * shapes cover earlier ones, and the back view has an order of its own. The painters share the
 * cairo context and its current path: helpers such as torsoPath and the hair caps only leave a
 * path behind, and the caller must paint it before starting another. Coordinates are those of a
 * single frame, with the body's middle at x 64 and y growing downwards.
 */
#include "art/figure.h"

#include <cmath>
#include <string>

namespace kz::art {
namespace {

// Ink width for the main shapes. Smaller details use a fraction of it, so changing it thickens or
// thins the whole figure together.
constexpr double kOutline = 2.6;
// Unlike the rest of the body this does not move with the bob. The robe measures its hem from it,
// so the cloth keeps its distance from the floor while the shoulders dip.
constexpr double kGround = 121;
const Rgb kSilver = hex(0xd8e2ff);
const Rgb kBoots = hex(0x5a3520);

// Where the parts of the figure sit in this frame.
struct Body {
  // A copy, so the Body stays valid whatever happens to the caller's look.
  Look look;
  Pose pose;
  double bob;           // the whole figure dips at the wide part of a stride
  double headX, headY;  // head centre
  double headR;
  double torsoTop, torsoBottom;
  double torsoHalf;  // half the shoulder width as seen from this side
  // Lies 3 above torsoBottom, so from the front and the back the tops of the legs stay tucked
  // under the outfit painted over them.
  double hipY;
  // Right is not handled by any of these three tests. drawFigure replaces it with Left before
  // layout() runs; a Body that still held Right would count as neither side, back nor front.
  bool side() const { return pose.facing == Facing::Left; }
  bool back() const { return pose.facing == Facing::Up; }
  bool front() const { return pose.facing == Facing::Down; }
};

Body layout(const Look& look, Pose pose) {
  // Filled by position: the 64 is headX, the middle of the frame, and the zeros are replaced
  // below.
  Body b{look, pose, 0, 64, 0, 0, 0, 0, 0, 0};
  // A standing figure is raised by 1 and a striding one lowered by 1. With a bulk of 1 the head
  // centre is at y 43 in the middle frame and at 45 in the two outer ones.
  b.bob = pose.step == 0 ? -1.0 : 1.0;
  // Extra bulk counts far less for the head than for the body. At a bulk of 1.54 the radius grows
  // from 25 to 26.6, while the shoulders become half as wide again.
  b.headR = 25 + 3 * (look.bulk - 1);
  b.headY = 44 + b.bob + 3 * (look.bulk - 1);  // broad brutes sit their heads low
  b.torsoTop = 67 + b.bob;
  b.torsoBottom = 98 + b.bob;
  // The depth seen from the side is smaller than the breadth seen from the front. At a bulk of
  // 1.54 the two halves are about 19.3 and 26.2.
  b.torsoHalf = (b.side() ? 12.5 : 17) * look.bulk;
  b.hipY = 95 + b.bob;
  return b;
}

// Gives hems and borders their colour, which is how a figure's rarity shows on its clothes. The
// default branch serves Epic and Legendary, both gold.
Rgb edgeColor(const Look& look) {
  switch (look.rarity) {
    case Rarity::Base:
      return darker(look.outfit, 0.3);
    case Rarity::Common:
      return look.trim;
    case Rarity::Rare:
      return kSilver;
    default:
      return tone::gold;
  }
}

// Decides whether fittings such as belts, sword guards and shield crosses are gold. It is the same
// line that edgeColor draws between silver and gold.
bool rich(const Look& look) { return look.rarity == Rarity::Epic || look.rarity == Rarity::Legendary; }

// A limb: a thick rounded stroke with the outline and a soft light along it.
void limb(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Rgb color) {
  // Clears any path left over, which would otherwise be stroked along with the limb. No line cap
  // is set here, so the rounded ends depend on how the context was prepared.
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  setColor(cr, tone::ink);
  // Half of the extra width shows on either side, so a leg of width 10 is stroked 15.2 wide in ink
  // and keeps an edge of 2.6 around it. The path is preserved for the coloured stroke that
  // follows.
  cairo_set_line_width(cr, width + 2 * kOutline);
  cairo_stroke_preserve(cr);
  setColor(cr, color);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  // No new path is needed because cairo_stroke has just emptied it. The light is moved left by a
  // fifth of the width, so in mirrored frames it falls on the right.
  cairo_move_to(cr, x1 - width * 0.2, y1);
  cairo_line_to(cr, x2 - width * 0.2, y2);
  setColor(cr, withAlpha(lighter(color, 0.5), 0.45));
  cairo_set_line_width(cr, width * 0.3);
  cairo_stroke(cr);
}

void dot(cairo_t* cr, double x, double y, double r, Rgb color) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  paintShape(cr, color, kOutline * 0.8);
}

Rgb legColor(const Look& look) {
  // Armoured legs lean towards a steel grey; with any other outfit they are a darker shade of the
  // cloth.
  if (look.outfitStyle == Outfit::Armor) return mix(look.outfit, hex(0x6a6f88), 0.5);
  return darker(look.outfit, 0.45);
}

// ---- legs ----------------------------------------------------------------

void legsFront(cairo_t* cr, const Body& b) {
  // Serves the back view as well, since the legs look the same from both sides.
  double spread = 7.5 * b.look.bulk;
  double w = 10 * b.look.bulk;
  for (int side : {-1, 1}) {
    double lift = 0;
    // The step is -1, 0 or 1 and names the side whose foot is nearer. With step 1 the foot at the
    // right goes down to y 117 and the other is lifted to 111; with step 0 both rest at 115.
    if (b.pose.step != 0) lift = (side == b.pose.step) ? 2 : -4;
    double x = 64 + side * spread;
    double footY = 115 + lift;
    // The leg ends 3 above the centre of the foot, and the boot painted next hides its end.
    limb(cr, x, b.hipY, x, footY - 3, w, legColor(b.look));
    ellipse(cr, x + side * 1.5, footY, w * 0.68, 4.6);
    paintShape(cr, kBoots, kOutline);
  }
}

void legSide(cairo_t* cr, const Body& b, double swing, bool near) {
  double w = 10 * b.look.bulk;
  // The hips are set 2 to either side of the middle, so the far leg still shows a little when the
  // figure stands still.
  double hipX = 64 + (near ? -2 : 2);
  double footX = hipX + swing;
  // A foot that swings out also rises: at the full swing of 8 it is lifted by 1.2.
  double footY = 115 - std::abs(swing) * 0.15;
  // The far leg and its boot are darker, which keeps the two legs apart where they cross.
  Rgb color = near ? legColor(b.look) : darker(legColor(b.look), 0.18);
  limb(cr, hipX, b.hipY, footX, footY - 3, w, color);
  // The boot reaches 3 further left than the leg because the figure faces left.
  ellipse(cr, footX - 3, footY, w * 0.8, 4.6);
  paintShape(cr, near ? kBoots : darker(kBoots, 0.2), kOutline);
}

// ---- outfit --------------------------------------------------------------

void torsoPath(cairo_t* cr, const Body& b, double bottom, double flare) {
  // Leaves a closed path for the caller to paint. The shoulders are rounded over the first 8
  // units; from there the sides run straight to the bottom, where flare multiplies the half width.
  // The robe's 1.35 turns a half width of 17 into about 23.
  double t = b.torsoTop, h = b.torsoHalf;
  cairo_new_path(cr);
  cairo_move_to(cr, 64 - h + 3, t);
  cairo_line_to(cr, 64 + h - 3, t);
  cairo_curve_to(cr, 64 + h + 1, t, 64 + h + 1, t + 5, 64 + h, t + 8);
  cairo_line_to(cr, 64 + h * flare, bottom);
  cairo_line_to(cr, 64 - h * flare, bottom);
  cairo_line_to(cr, 64 - h, t + 8);
  cairo_curve_to(cr, 64 - h - 1, t + 5, 64 - h - 1, t, 64 - h + 3, t);
  cairo_close_path(cr);
}

// Draws a border across the outfit, stopping 2 short of each edge so that it stays inside the
// outline. A hem above the bottom needs a slightly smaller flare than the torso path, because the
// cloth is narrower there: the tunic uses 1.03 against 1.05.
void hemLine(cairo_t* cr, const Body& b, double y, double flare, Rgb color, double width) {
  cairo_new_path(cr);
  cairo_move_to(cr, 64 - b.torsoHalf * flare + 2, y);
  cairo_line_to(cr, 64 + b.torsoHalf * flare - 2, y);
  setColor(cr, color);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The belt takes the plain half width without any flare, so it belongs near the waist. The buckle
// is left out in profile, where the middle of the belly is not in view.
void belt(cairo_t* cr, const Body& b, double y) {
  double h = b.torsoHalf;
  roundedRect(cr, 64 - h, y - 3, 2 * h, 6, 2);
  paintShape(cr, rich(b.look) ? tone::goldDeep : darker(b.look.trim, 0.35), kOutline * 0.8);
  if (!b.side()) {
    roundedRect(cr, 61, y - 3.5, 6, 7, 1.5);
    paintShape(cr, rich(b.look) ? tone::goldLight : hex(0xd9c27a), 1.4);
  }
}

void wearTunic(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double bottom = b.torsoBottom;
  // The cloth goes 3 below the hem line, so a strip of the outfit colour stays visible under the
  // border.
  torsoPath(cr, b, bottom + 3, 1.05);
  paintShape(cr, l.outfit, kOutline);
  hemLine(cr, b, bottom, 1.03, edgeColor(l), 3);
  belt(cr, b, b.torsoTop + 21);
}

void wearRobe(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  // The hem is fixed at y 114 in every frame. Only the top of the robe follows the bob, so the
  // cloth stretches a little with each step.
  torsoPath(cr, b, kGround - 7, 1.35);
  paintShape(cr, l.outfit, kOutline);
  hemLine(cr, b, kGround - 10, 1.3, edgeColor(l), 3.5);
  // The border down the middle would sit on the figure's flank in profile, so only the front and
  // back views have it. It ends at the height of the hem line, and the belt is painted over it
  // afterwards.
  if (!b.side()) {
    cairo_new_path(cr);
    cairo_move_to(cr, 64, b.torsoTop + 2);
    cairo_line_to(cr, 64, kGround - 10);
    setColor(cr, withAlpha(edgeColor(l), 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  belt(cr, b, b.torsoTop + 19);
}

void wearArmor(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double bottom = b.torsoBottom;
  torsoPath(cr, b, bottom + 2, 1.0);
  paintShape(cr, l.outfit, kOutline, 0.38);
  if (!b.side()) {
    // The breastplate's ridge and its shine.
    cairo_new_path(cr);
    cairo_move_to(cr, 64, b.torsoTop + 3);
    cairo_line_to(cr, 64, bottom - 4);
    setColor(cr, withAlpha(darker(l.outfit, 0.35), 0.8));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
  // The highlight is set left of the middle and sized by the half width, so it stays on the chest
  // for broad and narrow figures alike.
  gloss(cr, 64 - b.torsoHalf * 0.35, b.torsoTop + 9, b.torsoHalf * 0.35, 4, 0.5);
  hemLine(cr, b, bottom, 1.0, edgeColor(l), 3);
  belt(cr, b, b.torsoTop + 22);
}

void wearDress(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  // The dress is made of a bodice and a skirt that meet here. They overlap by 2 units, and the
  // sash painted last, from 3 above the waist to 2 below, hides the seam.
  double waist = b.torsoTop + 17;
  torsoPath(cr, b, waist + 1, 0.92);
  paintShape(cr, l.outfit, kOutline);
  double h = b.torsoHalf;
  cairo_new_path(cr);
  cairo_move_to(cr, 64 - h * 0.9, waist - 1);
  cairo_line_to(cr, 64 + h * 0.9, waist - 1);
  // The skirt widens to 1.6 times the half width, about 27 from the front at a bulk of 1. The
  // lower points carry the bob, so the whole skirt dips with the body, unlike the robe.
  cairo_curve_to(cr, 64 + h * 1.2, waist + 8, 64 + h * 1.55, 104 + b.bob, 64 + h * 1.6, 110 + b.bob);
  cairo_curve_to(cr, 64 + h * 0.6, 113 + b.bob, 64 - h * 0.6, 113 + b.bob, 64 - h * 1.6, 110 + b.bob);
  cairo_curve_to(cr, 64 - h * 1.55, 104 + b.bob, 64 - h * 1.2, waist + 8, 64 - h * 0.9, waist - 1);
  cairo_close_path(cr);
  paintShape(cr, mix(l.outfit, l.trim, 0.25), kOutline);
  cairo_new_path(cr);
  // Follows the skirt's lower edge about 2 units higher and a little shorter at both ends, which
  // keeps the border inside the outline.
  cairo_move_to(cr, 64 - h * 1.5, 108.5 + b.bob);
  cairo_curve_to(cr, 64 - h * 0.5, 111 + b.bob, 64 + h * 0.5, 111 + b.bob, 64 + h * 1.5, 108.5 + b.bob);
  setColor(cr, edgeColor(l));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, 64 - h * 0.9, waist - 3, h * 1.8, 5, 2);
  paintShape(cr, rich(l) ? tone::gold : l.trim, kOutline * 0.7);
}

void wearCoat(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double bottom = b.torsoBottom;
  double h = b.torsoHalf;
  // The coat hangs below the hips to y 110 plus the bob, so only the lower legs show when it is
  // seen from the front.
  torsoPath(cr, b, 110 + b.bob, 1.2);
  paintShape(cr, l.outfit, kOutline);
  // The open front with the lining is visible only from here. It must be painted before the belt,
  // which closes the coat across it.
  if (b.front()) {
    polygon(cr, {{64 - h * 0.35, b.torsoTop + 1},
                 {64 + h * 0.35, b.torsoTop + 1},
                 {64 + h * 0.22, bottom + 2},
                 {64 - h * 0.22, bottom + 2}});
    paintShape(cr, l.trim, kOutline * 0.7);
  }
  hemLine(cr, b, 107 + b.bob, 1.17, edgeColor(l), 3);
  belt(cr, b, b.torsoTop + 21);
}

// Armour and brutes have plates on their shoulders; a monster's carry spikes.
void shoulderPlates(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  for (int side : {-1, 1}) {
    // In profile only one plate is drawn, at the middle. Keeping the pass with side -1 makes its
    // spike lean left, the way the figure faces.
    if (b.side() && side == 1) continue;
    double x = b.side() ? 64 : 64 + side * (b.torsoHalf - 1);
    ellipse(cr, x, b.torsoTop + 4, 8 * l.bulk, 6.5 * l.bulk);
    paintShape(cr, l.outfitStyle == Outfit::Armor ? lighter(l.outfit, 0.1) : l.trim, kOutline, 0.4);
    if (l.fierce) {
      // The tip moves 2 outwards and its height grows with the bulk, from 11 units at a bulk of 1.
      polygon(cr, {{x - 3, b.torsoTop - 1}, {x + side * 2, b.torsoTop - 11 * l.bulk}, {x + 3, b.torsoTop - 1}});
      paintShape(cr, hex(0xe8e0d0), kOutline * 0.7);
    }
  }
}

// Paints the outfit first and the shoulder plates after it, so that the plates overlap its upper
// edge.
void torso(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  switch (l.outfitStyle) {
    case Outfit::Tunic:
      wearTunic(cr, b);
      break;
    case Outfit::Robe:
      wearRobe(cr, b);
      break;
    case Outfit::Armor:
      wearArmor(cr, b);
      break;
    case Outfit::Dress:
      wearDress(cr, b);
      break;
    case Outfit::Coat:
      wearCoat(cr, b);
      break;
  }
  // Armour has plates at any size. Other outfits get them above a bulk of 1.15, which every boss
  // exceeds.
  if (l.outfitStyle == Outfit::Armor || l.bulk > 1.15) shoulderPlates(cr, b);
}

// The gender letter on a small chest badge, as the collection shows it.
void emblem(cairo_t* cr, const Body& b) {
  // Fierce figures carry no letter, and neither the back nor the side shows one. This also means
  // that the mirrored right-facing frames never contain reversed text.
  if (!b.front() || b.look.fierce) return;
  double y = b.torsoTop + 10;
  cairo_new_path(cr);
  cairo_arc(cr, 64, y, 6, 0, 2 * M_PI);
  paintShape(cr, rich(b.look) ? tone::gold : lighter(b.look.trim, 0.3), 1.6);
  char letter[2] = {b.look.gender, 0};
  drawText(cr, letter, 64, y + 0.3, {.size = 8.5, .fill = tone::ink});
}

// ---- arms and held things --------------------------------------------------

void holdStaff(cairo_t* cr, const Look& look, double handX, double handY) {
  // The shaft runs from 12 below the hand to 46 above it. The orb is painted after its glow and
  // over the end of the shaft.
  limb(cr, handX, handY + 12, handX, handY - 46, 4, tone::wood);
  Rgb orb = look.trim;
  glow(cr, handX, handY - 50, 16, withAlpha(lighter(orb, 0.4), 0.8));
  dot(cr, handX, handY - 50, 6, orb);
  gloss(cr, handX - 1.5, handY - 53, 3, 2, 0.8);
}

void holdSword(cairo_t* cr, const Look& look, double handX, double handY) {
  polygon(cr, {{handX - 3, handY - 4},
               {handX - 3, handY - 38},
               {handX, handY - 45},
               {handX + 3, handY - 38},
               {handX + 3, handY - 4}});
  paintShape(cr, hex(0xdfe6f5), kOutline * 0.8, 0.35);
  // The guard comes after the blade and covers its lower end, just above the hand.
  roundedRect(cr, handX - 8, handY - 6, 16, 4.5, 2);
  paintShape(cr, rich(look) ? tone::gold : hex(0x9a7a4a), kOutline * 0.7);
}

void holdAxe(cairo_t* cr, double handX, double handY) {
  limb(cr, handX, handY + 8, handX, handY - 36, 3.6, tone::wood);
  cairo_new_path(cr);
  cairo_move_to(cr, handX, handY - 34);
  // The blade bulges towards larger x. From the front an axe is in the hand at the right, so its
  // edge points away from the body.
  cairo_curve_to(cr, handX + 14, handY - 42, handX + 18, handY - 24, handX + 14, handY - 18);
  cairo_line_to(cr, handX, handY - 24);
  cairo_close_path(cr);
  paintShape(cr, hex(0xcfd6e6), kOutline * 0.8, 0.35);
}

void holdBow(cairo_t* cr, double handX, double handY) {
  cairo_new_path(cr);
  // The arc runs from 0.62 to 1.38 pi through pi, so the wood bends to the left of the hand, 12
  // units away at its farthest.
  cairo_arc(cr, handX + 8, handY - 2, 20, M_PI * 0.62, M_PI * 1.38);
  setColor(cr, tone::ink);
  cairo_set_line_width(cr, 6.5);
  cairo_stroke_preserve(cr);
  setColor(cr, tone::wood);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The string joins the two ends of the arc, so both angles must match those above. It passes
  // less than one unit from the middle of the hand.
  cairo_move_to(cr, handX + 8 + 20 * std::cos(M_PI * 0.62), handY - 2 + 20 * std::sin(M_PI * 0.62));
  cairo_line_to(cr, handX + 8 + 20 * std::cos(M_PI * 1.38), handY - 2 + 20 * std::sin(M_PI * 1.38));
  setColor(cr, tone::cream);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void holdShield(cairo_t* cr, const Look& look, double handX, double handY) {
  double cx = handX, cy = handY - 8;
  // The size already includes the bulk, and heldItem scales the drawing again. A carrier with a
  // bulk of 1.2 would get a half width of 15 * 1.2 * 1.2 = 21.6.
  double w = 15 * look.bulk, h = 20 * look.bulk;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w, cy - h * 0.7);
  cairo_curve_to(cr, cx - w * 0.3, cy - h * 0.9, cx + w * 0.3, cy - h * 0.9, cx + w, cy - h * 0.7);
  cairo_curve_to(cr, cx + w, cy + h * 0.3, cx + w * 0.5, cy + h * 0.8, cx, cy + h);
  cairo_curve_to(cr, cx - w * 0.5, cy + h * 0.8, cx - w, cy + h * 0.3, cx - w, cy - h * 0.7);
  cairo_close_path(cr);
  paintShape(cr, look.trim, kOutline, 0.35);
  cairo_new_path(cr);
  // Two separate lines in one path, stroked together as the cross on the shield.
  cairo_move_to(cr, cx, cy - h * 0.62);
  cairo_line_to(cr, cx, cy + h * 0.8);
  cairo_move_to(cr, cx - w * 0.7, cy - h * 0.2);
  cairo_line_to(cr, cx + w * 0.7, cy - h * 0.2);
  setColor(cr, rich(look) ? tone::gold : hex(0xf0e6c8));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// What the figure carries: drawn in front of it, except a shield seen from
// behind, which hangs on the back and is drawn before the body.
void heldItem(cairo_t* cr, const Body& b, double handX, double handY, bool behind) {
  const Look& l = b.look;
  // The back view asks twice, once before the body and once from the arms, and just one of the
  // calls paints. A shield goes through when behind is true; a sword fails that test and is drawn
  // with the arms. The other views pass only false.
  bool onBack = l.held == Held::Shield && b.back();
  if (l.held == Held::None || behind != onBack) return;
  Saved saved(cr);
  // Big fighters carry big weapons.
  cairo_translate(cr, handX, handY);
  // The shift to the hand and back makes the item grow around the grip instead of the frame's
  // corner. The cap of 1.3 is reached around boss level 4, and higher levels carry weapons of that
  // same size.
  cairo_scale(cr, std::min(l.bulk, 1.3), std::min(l.bulk, 1.3));
  cairo_translate(cr, -handX, -handY);
  switch (l.held) {
    case Held::None:
      break;
    case Held::Staff:
      holdStaff(cr, l, handX, handY);
      break;
    case Held::Sword:
      holdSword(cr, l, handX, handY);
      break;
    case Held::Axe:
      holdAxe(cr, handX, handY);
      break;
    case Held::Bow:
      holdBow(cr, handX, handY);
      break;
    case Held::Shield:
      holdShield(cr, l, handX, handY);
      break;
  }
}

void arms(cairo_t* cr, const Body& b, bool nearSide) {
  const Look& l = b.look;
  Rgb sleeve = l.outfitStyle == Outfit::Armor ? lighter(l.outfit, 0.05) : l.outfit;
  // A dress leaves the arms bare, so the limb is painted in the skin colour.
  if (l.outfitStyle == Outfit::Dress) sleeve = lighter(l.skin, 0.0);
  double w = 8.5 * l.bulk;
  if (b.side()) {
    // The two arms swing in opposite directions, 7 units each way at a full step.
    double swing = -b.pose.step * 7.0 * (nearSide ? 1 : -1);
    double sx = 64 + (nearSide ? 0 : 4), sy = b.torsoTop + 5;
    double hx = sx + swing, hy = sy + 21;
    Rgb c = nearSide ? sleeve : darker(sleeve, 0.18);
    limb(cr, sx, sy, hx, hy, w, c);
    // The hand covers the end of the sleeve. On the far arm both are darker, like the far leg.
    dot(cr, hx, hy + 1, 4.2 * l.bulk, nearSide ? l.skin : darker(l.skin, 0.15));
    // In profile the near hand carries everything. The far arm is painted before the body, so an
    // item in that hand would disappear behind it.
    if (nearSide) heldItem(cr, b, hx, hy, false);
    return;
  }
  for (int side : {-1, 1}) {
    // The hand on the side named by the step rises by 3 and the other one drops by 3. From the
    // front a swing can only be shown as a change in height.
    double swing = b.pose.step == 0 ? 0 : (side == b.pose.step ? -3 : 3);
    double sx = 64 + side * (b.torsoHalf - 3), sy = b.torsoTop + 5;
    double hx = 64 + side * (b.torsoHalf + 3), hy = sy + 21 + swing;
    limb(cr, sx, sy, hx, hy, w, sleeve);
    dot(cr, hx, hy + 1, 4.2 * l.bulk, l.skin);
    // Shields and bows go to the hand at the left of the picture, everything else to the one at
    // the right.
    bool heldSide = (l.held == Held::Shield || l.held == Held::Bow) ? side == -1 : side == 1;
    // Seen from behind, the item is moved 2 units further out than the hand, which leaves more of
    // it clear of the body.
    if (heldSide) heldItem(cr, b, b.back() ? 64 + side * (b.torsoHalf + 5) : hx, hy, false);
  }
}

// ---- things worn on the back ------------------------------------------------

void wing(cairo_t* cr, double rootX, double rootY, int dir, double size, Rgb color, bool bat) {
  // Traces the upper edge from the root to the tip, then comes back along the lower edge in
  // scallops. dir is -1 or 1 and points the wing left or right; at size 30 the tip is 40.5 out and
  // 16.5 up.
  cairo_new_path(cr);
  cairo_move_to(cr, rootX, rootY);
  cairo_curve_to(cr, rootX + dir * size * 0.6, rootY - size * 0.9, rootX + dir * size * 1.2, rootY - size * 0.8,
                 rootX + dir * size * 1.35, rootY - size * 0.55);
  if (bat) {
    for (int i = 1; i <= 3; ++i) {
      // The points walk from the tip, which would be t = 0, back towards the body. At size 30 the
      // last one is 13.5 out and 12 below the root, and closing the path joins it to the shoulder.
      double t = i / 3.0;
      double ex = rootX + dir * size * (1.35 - 0.9 * t), ey = rootY - size * 0.55 + size * 0.95 * t;
      cairo_curve_to(cr, ex + dir * size * 0.05, ey - size * 0.28, ex + dir * size * 0.12, ey - size * 0.1, ex, ey);
    }
  } else {
    // A feathered wing has four shorter scallops that hang below their end points, and it closes
    // nearer to the body than a bat's.
    for (int i = 1; i <= 4; ++i) {
      double t = i / 4.0;
      double ex = rootX + dir * size * (1.35 - 1.1 * t), ey = rootY - size * 0.55 + size * 0.85 * t;
      cairo_curve_to(cr, ex + dir * size * 0.2, ey - size * 0.02, ex + dir * size * 0.15, ey + size * 0.12, ex, ey);
    }
  }
  cairo_close_path(cr);
  paintShape(cr, color, kOutline, 0.32);
}

// Paints whatever must be covered by the body when the figure is seen from the front or the side.
// The back view leaves these things to backOver.
void backBehind(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double t = b.torsoTop, h = b.torsoHalf;
  switch (l.back) {
    case Back::Cape:
      if (b.back()) return;
      if (b.side()) {
        // The cape trails to the right, behind a figure facing left, and spreads from 6 to 9 units
        // further out during a stride.
        double flow = 6 + std::abs(b.pose.step) * 3;
        polygon(cr, {{64 + 4, t}, {64 + 12, t + 2}, {64 + 16 + flow, 114}, {64 + 2, 116}});
      } else {
        polygon(cr, {{64 - h + 2, t + 1}, {64 + h - 2, t + 1}, {64 + h + 8, 114}, {64 - h - 8, 114}});
      }
      paintShape(cr, l.backColor, kOutline);
      break;
    case Back::Wings:
    case Back::BatWings: {
      if (b.back()) return;
      // Wings stop growing at a bulk of 1.2, a size of 36. All bosses are broader than that, so
      // their wings are equally large.
      double size = 30 * std::min(l.bulk, 1.2);
      bool bat = l.back == Back::BatWings;
      if (b.side()) {
        // In profile one wing is enough; it is a tenth smaller and points backwards.
        wing(cr, 68, t + 8, 1, size * 0.9, l.backColor, bat);
      } else {
        wing(cr, 64 - 6, t + 8, -1, size, l.backColor, bat);
        wing(cr, 64 + 6, t + 8, 1, size, l.backColor, bat);
      }
      break;
    }
    case Back::Quiver:
      if (b.back()) return;
      for (int i = 0; i < 3; ++i) {
        // Only the arrow ends above the shoulder are drawn here, the middle one 3 higher than its
        // neighbours. The quiver itself is visible only from behind.
        double x = (b.side() ? 72 : 76) + i * 3.5, y = t - 8 - (i % 2) * 3;
        polygon(cr, {{x - 2.5, y}, {x, y - 6}, {x + 2.5, y}, {x, y + 3}});
        paintShape(cr, i == 1 ? tone::cream : l.trim, 1.4);
      }
      break;
    case Back::Scarf:
      if (b.side()) {
        // The loose end flaps 2 up or down with the step. From the front it is backOver that draws
        // the end of the scarf, on the chest.
        double flow = b.pose.step * 2;
        polygon(cr, {{66, t + 1}, {86, t + 4 + flow}, {90, t + 12 + flow}, {68, t + 7}});
        paintShape(cr, l.backColor, kOutline);
      }
      break;
    case Back::None:
      break;
  }
}

// The second half of the things on the back, painted over the torso. From the front and the side
// only a scarf's wrap and, from the front, a quiver's strap belong here; from behind it is the
// whole item.
void backOver(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double t = b.torsoTop, h = b.torsoHalf;
  if (!b.back()) {
    if (l.back == Back::Scarf) {
      roundedRect(cr, 64 - h + 1, t - 3, 2 * h - 2, 7, 3);
      paintShape(cr, l.backColor, kOutline);
      if (b.front()) {
        polygon(cr, {{68, t + 2}, {75, t + 2}, {77, t + 16}, {70, t + 15}});
        paintShape(cr, l.backColor, kOutline * 0.8);
      }
    }
    if (l.back == Back::Quiver && b.front()) {
      // The strap crosses the chest from one shoulder down to the other side, in ink first and
      // then in a narrower band on the same path.
      cairo_new_path(cr);
      cairo_move_to(cr, 64 - h + 2, t + 2);
      cairo_line_to(cr, 64 + h - 2, t + 22);
      setColor(cr, tone::ink);
      cairo_set_line_width(cr, 5.5);
      cairo_stroke_preserve(cr);
      setColor(cr, darker(l.trim, 0.2));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    return;
  }
  switch (l.back) {
    case Back::Cape:
      polygon(cr, {{64 - h + 1, t}, {64 + h - 1, t}, {64 + h + 7, 114}, {64 - h - 7, 114}});
      paintShape(cr, l.backColor, kOutline);
      hemLine(cr, b, 111, 1.35, edgeColor(l), 3);
      break;
    case Back::Wings:
    case Back::BatWings:
      // The same size rule as in backBehind, so the wings do not change size when the figure turns
      // round.
      wing(cr, 64 - 5, t + 9, -1, 30 * std::min(l.bulk, 1.2), l.backColor, l.back == Back::BatWings);
      wing(cr, 64 + 5, t + 9, 1, 30 * std::min(l.bulk, 1.2), l.backColor, l.back == Back::BatWings);
      break;
    case Back::Quiver: {
      Saved saved(cr);
      cairo_translate(cr, 64, t + 12);
      // Turning around a point on the back tilts the quiver by about 26 degrees. Everything up to
      // the end of this case is measured from that point.
      cairo_rotate(cr, 0.45);
      for (int i = 0; i < 3; ++i) {
        polygon(cr, {{-5 + i * 4 - 2, -18}, {-5 + i * 4, -25}, {-5 + i * 4 + 2, -18}});
        paintShape(cr, tone::cream, 1.2);
      }
      roundedRect(cr, -7, -18, 14, 32, 5);
      paintShape(cr, darker(l.trim, 0.2), kOutline);
      break;
    }
    case Back::Scarf:
      roundedRect(cr, 64 - h + 1, t - 3, 2 * h - 2, 7, 3);
      paintShape(cr, l.backColor, kOutline);
      polygon(cr, {{60, t + 2}, {67, t + 2}, {69, t + 18}, {61, t + 17}});
      paintShape(cr, l.backColor, kOutline * 0.8);
      break;
    case Back::None:
      break;
  }
}

// ---- head, face and hair ----------------------------------------------------

void hairCapFront(cairo_t* cr, const Body& b, double lift) {
  // Leaves the path unpainted, because the hair and the bandana both use it. The radius is 3 more
  // than the head's, so the cap stands out round the skull. The lift raises the arc only; the
  // jagged fringe below stays where it is.
  double x = b.headX, y = b.headY, r = b.headR + 3;
  cairo_new_path(cr);
  cairo_arc(cr, x, y - lift, r, M_PI * 0.92, M_PI * 2.08);
  cairo_line_to(cr, x + r * 0.82, y + r * 0.05);
  cairo_line_to(cr, x + r * 0.55, y - r * 0.32);
  cairo_line_to(cr, x + r * 0.28, y - r * 0.12);
  cairo_line_to(cr, x + r * 0.02, y - r * 0.42);
  cairo_line_to(cr, x - r * 0.28, y - r * 0.14);
  cairo_line_to(cr, x - r * 0.58, y - r * 0.36);
  cairo_line_to(cr, x - r * 0.84, y + r * 0.05);
  cairo_close_path(cr);
}

void hairCapSide(cairo_t* cr, const Body& b) {
  // The arc starts above the face at the left, goes over the top and ends low at the back of the
  // head, which leaves the face free. Hair, bandana and hood all take their side outline from
  // here.
  double x = b.headX, y = b.headY, r = b.headR + 3;
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, M_PI * 1.08, M_PI * 2.38);
  cairo_curve_to(cr, x + r * 0.5, y + r * 0.5, x + r * 0.42, y - r * 0.05, x + r * 0.2, y - r * 0.22);
  cairo_line_to(cr, x - r * 0.1, y - r * 0.3);
  cairo_line_to(cr, x - r * 0.38, y - r * 0.2);
  cairo_line_to(cr, x - r * 0.68, y - r * 0.3);
  cairo_close_path(cr);
}

void braid(cairo_t* cr, double x, double y, double length, Rgb color) {
  // One bead every 6 units while d is below the length. Lengths 22 and 24 both give four beads, at
  // 0, 6, 12 and 18, and only the ruby tie at the end moves.
  for (double d = 0; d < length; d += 6) dot(cr, x, y + d, 4.2, color);
  dot(cr, x, y + length + 1, 2.6, tone::ruby);
}

// This is used for the hair painted over the head. Hair behind the head does not ask it, so long
// hair still hangs out under a helmet from the front and the side, as in row 38.
bool coversHair(Headgear g) { return g == Headgear::Hood || g == Headgear::Helmet || g == Headgear::Skull; }

// Runs before the body and the head, so both cover the inner part of these shapes. That is why
// they can be plain rounded blocks.
void hairBehind(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  // A hood replaces the hair here. The ellipse is the inside of the hood around the face and the
  // panel below it drapes to the shoulders; wearHood adds the front edge later.
  if (l.headgear == Headgear::Hood) {
    if (b.back()) return;
    ellipse(cr, x + (b.side() ? 3 : 0), y + 2, r + 6, r + 5);
    paintShape(cr, l.headgearColor, kOutline);
    polygon(cr, {{x - r * 0.9, y + r * 0.6},
                 {x + r * 0.9, y + r * 0.6},
                 {x + r * 1.05, b.torsoTop + 8},
                 {x - r * 1.05, b.torsoTop + 8}});
    paintShape(cr, l.headgearColor, kOutline);
    return;
  }
  if (b.back()) return;
  Rgb c = l.hair;
  switch (l.hairStyle) {
    case Hair::Long:
      if (b.side())
        roundedRect(cr, x - 4, y - r * 0.6, r + 8, r * 2.2, 10);
      else
        roundedRect(cr, x - r - 5, y - r * 0.4, 2 * r + 10, r * 2.0, 12);
      // A little darker than the cap, so the mass of hair behind the neck reads as lying in
      // shadow.
      paintShape(cr, darker(c, 0.12), kOutline);
      break;
    case Hair::Bob:
      if (b.side())
        roundedRect(cr, x - 2, y - r * 0.6, r + 6, r * 1.4, 10);
      else
        roundedRect(cr, x - r - 5, y - r * 0.4, 2 * r + 10, r * 1.35, 12);
      paintShape(cr, darker(c, 0.12), kOutline);
      break;
    case Hair::Ponytail:
      if (b.side()) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + r * 0.7, y - r * 0.5);
        // The loose end moves 2 units with the step, while the root stays fixed to the back of the
        // head.
        cairo_curve_to(cr, x + r * 1.6, y - r * 0.3, x + r * 1.4, y + r * 0.8, x + r * 1.0 + b.pose.step * 2,
                       y + r * 1.3);
        cairo_curve_to(cr, x + r * 0.9, y + r * 0.6, x + r * 0.8, y + r * 0.1, x + r * 0.5, y - r * 0.1);
        cairo_close_path(cr);
        paintShape(cr, c, kOutline);
      } else {
        // From the front just a bump shows beside the crown; the tail itself is hidden by the
        // head.
        ellipse(cr, x + r * 0.75, y - r * 0.55, r * 0.35, r * 0.45);
        paintShape(cr, darker(c, 0.1), kOutline);
      }
      break;
    default:
      break;
  }
  if (l.headgear == Headgear::ElfEars) {
    for (int side : {-1, 1}) {
      if (b.side() && side == -1) continue;
      double ex = b.side() ? x + 2 : x + side * (r - 2);
      // From the front the ears begin just inside the edge of the head and reach 12 beyond it. The
      // head is painted later and covers their roots.
      polygon(cr, {{ex, y - 4}, {ex + (b.side() ? 6 : side * 14), y - 12}, {ex, y + 6}});
      paintShape(cr, l.skin, kOutline);
    }
  }
}

// Where the eyes sit: two from the front, one from the side.
struct Eyes {
  // Only the first count entries are meaningful; the second is a filler when one eye shows.
  double x[2];
  int count;
  double y;
};

Eyes eyesOf(const Body& b) {
  // Slightly below the middle of the head, 3 units at a radius of 25. Brows and cheeks are placed
  // from the same values, so they move along with the eyes.
  double x = b.headX, r = b.headR, y = b.headY + r * 0.12;
  if (b.side()) return {{x - r * 0.5, 0}, 1, y};
  return {{x - r * 0.36, x + r * 0.36}, 2, y};
}

// One of three shapes: a dark socket for a skull, a narrow slit for a fierce figure, or a round
// eye with iris and highlight. The iris colour is used by the last one only.
void eye(cairo_t* cr, const Look& l, double ex, double ey) {
  if (l.headgear == Headgear::Skull) {
    ellipse(cr, ex, ey, 5.5, 6);
    setColor(cr, tone::ink);
    cairo_fill(cr);
  } else if (l.fierce) {
    polygon(cr, {{ex - 5, ey - 3}, {ex + 5, ey - 3}, {ex + 4, ey + 3}, {ex - 4, ey + 3}});
    setColor(cr, tone::ink);
    cairo_fill(cr);
  } else {
    ellipse(cr, ex, ey, 3.6, 4.6);
    setColor(cr, tone::ink);
    cairo_fill(cr);
    ellipse(cr, ex, ey + 1, 2.4, 3);
    setColor(cr, l.eyes);
    cairo_fill(cr);
    ellipse(cr, ex - 1, ey - 1.6, 1.3, 1.3);
    setColor(cr, tone::white);
    cairo_fill(cr);
  }
  // Added over any of the three shapes. It depends on the alpha alone, so a look without a glow
  // keeps the eye as painted above.
  if (l.eyeGlow.a > 0) {
    glow(cr, ex, ey, 8, withAlpha(l.eyeGlow, 0.8));
    ellipse(cr, ex, ey, 2.2, 2.2);
    setColor(cr, lighter(l.eyeGlow, 0.6));
    cairo_fill(cr);
  }
}

// Angry brows, slanting down towards the nose.
void brow(cairo_t* cr, double ex, double ey, double dir) {
  // dir mirrors the brow. From the front the left eye passes 1 and the right one -1, so that both
  // low ends point to the middle of the face.
  cairo_new_path(cr);
  cairo_move_to(cr, ex - 6 * dir, ey - 8);
  cairo_line_to(cr, ex + 5 * dir, ey - 4);
  setColor(cr, tone::ink);
  cairo_set_line_width(cr, 2.8);
  cairo_stroke(cr);
}

void fangs(cairo_t* cr, const Body& b, double mx, double my) {
  cairo_new_path(cr);
  cairo_move_to(cr, mx - 6, my + 1);
  cairo_line_to(cr, mx + 6, my + 1);
  setColor(cr, tone::ink);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    // Only the fang at the front of the mouth is drawn in profile.
    if (b.side() && side == 1) continue;
    polygon(cr, {{mx + side * 4 - 1.6, my + 1}, {mx + side * 4, my + 5.5}, {mx + side * 4 + 1.6, my + 1}});
    setColor(cr, tone::white);
    // The path is kept so that the thin ink line can follow the same triangle.
    cairo_fill_preserve(cr);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
}

void teeth(cairo_t* cr, double mx, double my) {
  // Five dark bars at steps of 3.2, each 2.8 wide, with a thin line of the face's colour left
  // between them.
  for (int i = -2; i <= 2; ++i) {
    roundedRect(cr, mx + i * 3.2 - 1.4, my - 2, 2.8, 5, 1);
    setColor(cr, tone::ink);
    cairo_fill(cr);
  }
}

void smile(cairo_t* cr, const Body& b, const Eyes& eyes, double mx, double my) {
  cairo_new_path(cr);
  // With y growing downwards these angles lie on the lower part of the circle, so the corners of
  // the mouth turn up.
  cairo_arc(cr, mx, my - 2.5, 3.6, M_PI * 0.2, M_PI * 0.8);
  setColor(cr, tone::ink);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  for (int i = 0; i < eyes.count; ++i) {
    // The blush sits below each eye and is moved 3 outwards from the front, or 1 towards the face
    // in profile.
    ellipse(cr, eyes.x[i] + (b.side() ? -1 : (i == 0 ? -3 : 3)), eyes.y + 7, 3.6, 2.2);
    setColor(cr, withAlpha(hex(0xff7b8a), 0.4));
    cairo_fill(cr);
  }
}

void beard(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  double bx = b.side() ? x - r * 0.35 : x;
  double bw = b.side() ? r * 0.55 : r * 0.8;
  cairo_new_path(cr);
  cairo_move_to(cr, bx - bw, y + r * 0.3);
  cairo_curve_to(cr, bx - bw, y + r * 1.2, bx, y + r * 1.45, bx, y + r * 1.45);
  cairo_curve_to(cr, bx, y + r * 1.45, bx + bw, y + r * 1.2, bx + bw, y + r * 0.3);
  // The upper edge sags to about 0.64 of the radius below the centre of the head, just under the
  // smile at 0.52, so the mouth stays visible above the beard.
  cairo_curve_to(cr, bx + bw * 0.4, y + r * 0.75, bx - bw * 0.4, y + r * 0.75, bx - bw, y + r * 0.3);
  cairo_close_path(cr);
  paintShape(cr, b.look.hair, kOutline);
}

// Needs the head already painted and the hair still to come, so that the fringe can fall over the
// brows. From behind there is nothing to do.
void face(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  if (b.back()) return;
  bool skull = l.headgear == Headgear::Skull;
  Eyes eyes = eyesOf(b);
  for (int i = 0; i < eyes.count; ++i) {
    eye(cr, l, eyes.x[i], eyes.y);
    // A skull has no brows, even though the bosses that wear one are fierce.
    if (l.fierce && !skull) brow(cr, eyes.x[i], eyes.y, b.side() ? 1 : (i == 0 ? 1 : -1));
  }
  double mouthX = b.side() ? b.headX - b.headR * 0.62 : b.headX;
  double mouthY = b.headY + b.headR * 0.52;
  if (skull) {
    teeth(cr, mouthX, mouthY);
  } else if (l.fierce) {
    fangs(cr, b, mouthX, mouthY);
  } else {
    smile(cr, b, eyes, mouthX, mouthY);
  }
  // After the mouth, so the beard lies over the chin and the cheeks.
  if (l.beard) beard(cr, b);
}

void mohawk(cairo_t* cr, const Body& b) {
  // Takes the place of the cap, so the sides of the head stay bare.
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb c = b.look.hair;
  if (b.side()) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r + 9, M_PI * 1.25, M_PI * 1.9);
    // Comes back along a smaller circle in the opposite direction, which closes the outline into a
    // crest 11 units thick, running over the top of the head.
    cairo_arc_negative(cr, x, y, r - 2, M_PI * 1.9, M_PI * 1.25);
    cairo_close_path(cr);
  } else {
    roundedRect(cr, x - 5, y - r - 9, 10, r * 0.9, 4);
  }
  paintShape(cr, c, kOutline);
}

// The hair's base: a cap over the crown, or the whole back of the head.
void hairCap(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb c = b.look.hair;
  if (b.back()) {
    // From behind the hair covers the entire head, including its outline.
    ellipse(cr, x, y - 1, r + 3, r + 2);
    paintShape(cr, c, kOutline);
    // A few strands, so the back of the head is not a plain ball.
    for (int side : {-1, 1}) {
      cairo_new_path(cr);
      cairo_move_to(cr, x + side * 3, y - r * 0.75);
      cairo_curve_to(cr, x + side * r * 0.35, y - r * 0.3, x + side * r * 0.45, y + r * 0.2, x + side * r * 0.3,
                     y + r * 0.7);
      setColor(cr, withAlpha(darker(c, 0.35), 0.7));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  } else if (b.side()) {
    hairCapSide(cr, b);
    paintShape(cr, c, kOutline);
  } else {
    hairCapFront(cr, b, 0);
    paintShape(cr, c, kOutline);
  }
}

void spikes(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb c = l.hair;
  const int count = 5;
  for (int i = 0; i < count; ++i) {
    // The five spikes fan out evenly from 1.15 to 1.85 pi, with the middle one pointing straight
    // up at 1.5. In profile the fan is turned by 0.25 radians, about 14 degrees, towards the back
    // of the head.
    double a = M_PI * (1.15 + 0.7 * i / (count - 1)) + (b.side() ? 0.25 : 0);
    double bx = x + (r + 1) * std::cos(a), by = y + (r + 1) * std::sin(a);
    // Broader fighters get shorter spikes: 11 at a bulk of 1 and about 7.8 at 1.54.
    double spike = 11 - 6 * (l.bulk - 1);
    double tx = x + (r + spike) * std::cos(a), ty = y + (r + spike) * std::sin(a);
    // A step of 6 at right angles to the spike, which gives it a base 12 wide on the curve of the
    // head.
    double nx = -std::sin(a) * 6, ny = std::cos(a) * 6;
    polygon(cr, {{bx - nx, by - ny}, {tx, ty}, {bx + nx, by + ny}});
    // Flame hair tints every second spike towards gold; spiky hair keeps one colour.
    paintShape(cr, l.hairStyle == Hair::Flame ? mix(c, tone::goldLight, 0.3 * (i % 2)) : c, kOutline);
  }
  if (l.hairStyle == Hair::Flame) glow(cr, x, y - r * 0.6, r * 0.95, withAlpha(tone::ember, 0.35));
}

void curls(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb c = b.look.hair;
  // Curls round the crown; seen from the side they sit over the top and the back.
  double from = b.side() ? 1.3 : b.back() ? 0.85 : 1.12, to = b.side() ? 2.25 : b.back() ? 2.15 : 1.88;
  for (int i = 0; i < 7; ++i) {
    // Dividing by 6 puts the first and the last of the seven curls exactly on the two limits. From
    // the front these are 1.12 and 1.88 pi, equally far from the top.
    double a = M_PI * (from + (to - from) * i / 6.0);
    dot(cr, x + (r + 2) * std::cos(a), y + (r + 1) * std::sin(a) - 1, 6.5, c);
  }
}

// What each style adds on top of the cap.
void hairExtras(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb c = l.hair;
  switch (l.hairStyle) {
    case Hair::Spiky:
    case Hair::Flame:
      spikes(cr, b);
      break;
    case Hair::Curly:
      curls(cr, b);
      break;
    case Hair::Bun:
      // The bun stands on top of the head, moved 6 backwards in profile.
      dot(cr, x + (b.side() ? 6 : 0), y - r - 4, r * 0.38, c);
      break;
    case Hair::Braids:
      if (b.side())
        braid(cr, x + r * 0.55, y + r * 0.3, 24, darker(c, 0.05));
      else {
        for (int side : {-1, 1}) braid(cr, x + side * (r - 1), y + r * 0.25, 22, darker(c, 0.05));
      }
      break;
    case Hair::Long:
      // From behind the long hair falls over the back in three points. hairBehind paints nothing
      // in that view, so this is the only place that shows its length.
      if (b.back()) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - r - 1, y - r * 0.1);
        cairo_curve_to(cr, x - r - 3, y + r * 0.9, x - r * 0.8, y + r * 1.5, x - r * 0.55, y + r * 1.75);
        cairo_line_to(cr, x - r * 0.2, y + r * 1.55);
        cairo_line_to(cr, x, y + r * 1.8);
        cairo_line_to(cr, x + r * 0.2, y + r * 1.55);
        cairo_line_to(cr, x + r * 0.55, y + r * 1.75);
        cairo_curve_to(cr, x + r * 0.8, y + r * 1.5, x + r + 3, y + r * 0.9, x + r + 1, y - r * 0.1);
        cairo_close_path(cr);
        paintShape(cr, c, kOutline);
      } else if (b.front()) {
        for (int side : {-1, 1}) {
          // Two locks beside the face, painted over the head's edge; they join the cap to the hair
          // hanging behind.
          roundedRect(cr, x + side * (r - 2) - 5, y - r * 0.2, 10, r * 1.3, 5);
          paintShape(cr, c, kOutline);
        }
      }
      break;
    case Hair::Ponytail:
      if (b.back()) {
        roundedRect(cr, x - 6, y - r * 0.2, 12, r * 1.5, 6);
        paintShape(cr, c, kOutline);
        roundedRect(cr, x - 7, y - r * 0.25, 14, 5, 2);
        paintShape(cr, l.trim, 1.6);
      }
      break;
    case Hair::Bob:
      if (b.back()) {
        roundedRect(cr, x - r - 4, y - r * 0.2, 2 * r + 8, r * 1.1, 10);
        paintShape(cr, c, kOutline);
      } else if (b.front()) {
        for (int side : {-1, 1}) {
          roundedRect(cr, x + side * (r - 1) - 6, y - r * 0.3, 12, r * 0.95, 6);
          paintShape(cr, c, kOutline);
        }
      }
      break;
    default:
      break;
  }
}

// Chooses the hair painted over the head. Hats that leave hair visible, such as the wizard's, are
// not excluded here and simply cover the cap when headgear() runs afterwards.
void hairFront(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  if (coversHair(l.headgear) || l.hairStyle == Hair::Bald) return;
  if (l.hairStyle == Hair::Mohawk) {
    mohawk(cr, b);
    return;
  }
  hairCap(cr, b);
  hairExtras(cr, b);
}

void wearHeadband(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  if (b.back()) {
    roundedRect(cr, x - r - 1, y - r * 0.45, 2 * r + 2, 7, 3);
  } else if (b.side()) {
    roundedRect(cr, x - r + 2, y - r * 0.55, 2 * r - 2, 7, 3);
  } else {
    roundedRect(cr, x - r, y - r * 0.5, 2 * r, 7, 3);
  }
  paintShape(cr, g, kOutline * 0.9);
  // The knot is at the back of the head, so it is hidden from the front. Its loose end moves by
  // one unit with the step.
  if (!b.front()) {
    double kx = b.side() ? x + r : x;
    polygon(cr, {{kx, y - r * 0.4}, {kx + 10, y - r * 0.2 + b.pose.step}, {kx + 7, y - r * 0.05}});
    paintShape(cr, g, kOutline * 0.8);
  }
}

void wearBandana(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  Saved saved(cr);
  // Using the hair's outlines makes the cloth fit the head. The lift of 2 raises its crown above
  // the hair already painted underneath.
  b.side() ? hairCapSide(cr, b) : hairCapFront(cr, b, 2);
  if (b.back()) ellipse(cr, x, y - 4, r + 3, r - 2);
  paintShape(cr, g, kOutline);
  if (!b.front()) {
    double kx = b.side() ? x + r : x;
    polygon(cr, {{kx, y - 2}, {kx + 9, y + 8 + b.pose.step}, {kx + 3, y + 10}});
    paintShape(cr, g, kOutline * 0.8);
  }
  // Three spots, 10 apart, moved 6 backwards in profile.
  for (int i = 0; i < 3; ++i) dot(cr, x - 10 + i * 10 + (b.side() ? 6 : 0), y - r * 0.6, 1.6, tone::cream);
}

void wearWizardHat(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  double lean = b.side() ? 10 : 6;
  // The brim goes first, then the cone over it, and the band last to hide the join between the
  // two.
  ellipse(cr, x, y - r * 0.55, r + 11, 6.5);
  paintShape(cr, g, kOutline);
  cairo_new_path(cr);
  cairo_move_to(cr, x - r * 0.8, y - r * 0.6);
  // The tip bends to the right, by 13 units from the front and 22 in profile, where that is
  // backwards. It rises to 1.55 times the radius, so with the head at y 43 it reaches about y 4
  // and leaves little room in the frame above.
  cairo_curve_to(cr, x - r * 0.5, y - r * 1.25, x + lean * 0.3, y - r * 1.55, x + lean * 2.2, y - r * 1.55);
  cairo_curve_to(cr, x + lean * 0.8, y - r * 1.3, x + r * 0.6, y - r * 1.1, x + r * 0.8, y - r * 0.6);
  cairo_close_path(cr);
  paintShape(cr, g, kOutline);
  roundedRect(cr, x - r * 0.78, y - r * 0.85, r * 1.56, 6, 2);
  paintShape(cr, rich(l) ? tone::gold : l.trim, kOutline * 0.7);
  starPath(cr, x + 2, y - r * 1.25, 4.5, 2, 5);
  paintShape(cr, tone::goldLight, 1.0);
}

void wearHood(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  if (b.back()) {
    ellipse(cr, x, y, r + 6, r + 5);
    paintShape(cr, g, kOutline);
    polygon(cr, {{x - 6, y - r - 2}, {x, y - r - 9}, {x + 6, y - r - 2}});
    paintShape(cr, g, kOutline);
  } else if (b.side()) {
    hairCapSide(cr, b);
    paintShape(cr, g, kOutline);
  } else {
    cairo_new_path(cr);
    // The arc is the outer edge of the hood, and the curve after it returns above the face,
    // leaving an opening. The cloth behind the head comes from hairBehind.
    cairo_arc(cr, x, y, r + 5, M_PI * 0.95, M_PI * 2.05);
    cairo_curve_to(cr, x + r * 0.8, y - r * 0.45, x - r * 0.8, y - r * 0.45, x - (r + 5) * 0.99, y + (r + 5) * 0.16);
    cairo_close_path(cr);
    paintShape(cr, g, kOutline);
  }
}

void wearHelmet(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  // A dome over the brow with a rim just above the eyes.
  double rim = y - r * 0.08;
  if (b.back()) {
    ellipse(cr, x, y - 1, r + 3, r + 2);
  } else {
    cairo_new_path(cr);
    // A half circle standing on the rim line. Closing the path gives it a flat lower edge, which
    // the bar painted next covers.
    cairo_arc(cr, x, rim, r + 3, M_PI, 2 * M_PI);
    cairo_close_path(cr);
  }
  paintShape(cr, g, kOutline, 0.4);
  gloss(cr, x - r * 0.35, y - r * 0.7, r * 0.35, 4, 0.6);
  if (!b.back()) {
    roundedRect(cr, x - r - 4, rim - 3, 2 * r + 8, 6, 3);
    paintShape(cr, darker(g, 0.15), kOutline * 0.8, 0.4);
  }
  if (b.front()) {
    roundedRect(cr, x - 2.5, rim - 2, 5, r * 0.32, 2);
    paintShape(cr, darker(g, 0.1), kOutline * 0.7);
  }
  // Crest.
  if (l.rarity >= Rarity::Rare || l.fierce) {
    if (b.side())
      polygon(cr, {{x - 4, y - r - 2}, {x + r * 0.9, y - r - 8}, {x + r * 1.1, y - r * 0.2}, {x + 4, y - r + 2}});
    else
      roundedRect(cr, x - 4, y - r - 10, 8, 14, 3);
    paintShape(cr, l.trim, kOutline * 0.9);
  }
}

void wearCrown(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  // The crown sits 0.78 of the radius above the centre of the head, and its width follows the
  // radius, so it fits larger heads too.
  double cy = y - r * 0.78;
  double w = r * 0.78;
  cairo_new_path(cr);
  cairo_move_to(cr, x - w, cy + 5);
  cairo_line_to(cr, x - w, cy - 6);
  cairo_line_to(cr, x - w * 0.5, cy - 1);
  cairo_line_to(cr, x, cy - 11);
  cairo_line_to(cr, x + w * 0.5, cy - 1);
  cairo_line_to(cr, x + w, cy - 6);
  cairo_line_to(cr, x + w, cy + 5);
  cairo_close_path(cr);
  paintShape(cr, g, kOutline, 0.35);
  if (!b.back()) dot(cr, x, cy + 1, 2.4, tone::ruby);
  // Each ball is centred one unit above the point it crowns, here and for the middle one below.
  // Moving a point of the outline means moving its ball as well.
  for (int side : {-1, 1}) dot(cr, x + side * w, cy - 7, 1.8, tone::goldLight);
  dot(cr, x, cy - 12, 2, tone::goldLight);
}

void wearCirclet(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  if (b.back()) {
    roundedRect(cr, x - r, y - r * 0.5, 2 * r, 4, 2);
    paintShape(cr, tone::gold, kOutline * 0.6);
  } else {
    cairo_new_path(cr);
    // The centre of this arc lies below that of the head, so the band curves gently across the
    // forehead. With a radius of 25 its top is 16 above the middle of the head, behind the gem.
    cairo_arc(cr, x + (b.side() ? 3 : 0), y + r * 0.3, r * 0.95, M_PI * 1.18, M_PI * 1.82);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, tone::gold);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    double gx = b.side() ? x - r * 0.45 : x;
    polygon(cr, {{gx, y - r * 0.75}, {gx + 3.5, y - r * 0.62}, {gx, y - r * 0.45}, {gx - 3.5, y - r * 0.62}});
    paintShape(cr, g, 1.2);
  }
}

void wearHorns(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  Rgb g = b.look.headgearColor;
  for (int side : {-1, 1}) {
    // In profile one horn is left, the one that sweeps backwards.
    if (b.side() && side == -1) continue;
    double bx = b.side() ? x + 2 : x + side * r * 0.6;
    double by = y - r * 0.7;
    // The cap keeps the horns of heavy fighters at 13.8 or less. At size 12 a tip ends 18.6 out
    // and 15.6 up from the root.
    double size = 12 * std::min(l.bulk, 1.15), half = size * 0.36;
    // A thick crescent sweeping out and up.
    cairo_new_path(cr);
    cairo_move_to(cr, bx - side * half, by + 3);
    cairo_curve_to(cr, bx - side * half + side * size * 0.2, by - size * 0.9, bx + side * size * 1.0, by - size * 1.2,
                   bx + side * size * 1.55, by - size * 1.3);
    cairo_curve_to(cr, bx + side * size * 1.0, by - size * 0.75, bx + side * half + side * size * 0.2, by - size * 0.45,
                   bx + side * half, by + 3);
    cairo_close_path(cr);
    paintShape(cr, g, kOutline, 0.35);
  }
}

void wearBeastEars(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  double x = b.headX, y = b.headY, r = b.headR;
  for (int side : {-1, 1}) {
    if (b.side() && side == -1) continue;
    double ex = b.side() ? x + 6 : x + side * r * 0.62;
    double ey = y - r * 0.78;
    // The tip leans 3 outwards, and the smaller inner triangle follows with a lean of 2. The outer
    // ear has the colour of the hair, so it looks like part of it.
    polygon(cr, {{ex - 7, ey + 3}, {ex + side * 3, ey - 15}, {ex + 7, ey + 3}});
    paintShape(cr, l.hair, kOutline);
    polygon(cr, {{ex - 3.5, ey + 1}, {ex + side * 2, ey - 9}, {ex + 3.5, ey + 1}});
    setColor(cr, hex(0xffb0b8));
    cairo_fill(cr);
  }
}

// The last painter to run in every view, so headgear lies over both hair and face.
void headgear(cairo_t* cr, const Body& b) {
  switch (b.look.headgear) {
    case Headgear::None:
    case Headgear::ElfEars:  // drawn behind the head
    case Headgear::Skull:    // the face itself
      break;
    case Headgear::Headband:
      wearHeadband(cr, b);
      break;
    case Headgear::Bandana:
      wearBandana(cr, b);
      break;
    case Headgear::WizardHat:
      wearWizardHat(cr, b);
      break;
    case Headgear::Hood:
      wearHood(cr, b);
      break;
    case Headgear::Helmet:
      wearHelmet(cr, b);
      break;
    case Headgear::Crown:
      wearCrown(cr, b);
      break;
    case Headgear::Circlet:
      wearCirclet(cr, b);
      break;
    case Headgear::Horns:
      wearHorns(cr, b);
      break;
    case Headgear::BeastEars:
      wearBeastEars(cr, b);
      break;
  }
}

void head(cairo_t* cr, const Body& b) {
  double x = b.headX, y = b.headY, r = b.headR;
  if (!b.back() && !b.side()) {
    // The ears come first and the head covers most of them, leaving about 4 units visible on each
    // side.
    for (int side : {-1, 1}) dot(cr, x + side * (r - 1), y + 4, 5, b.look.skin);
  }
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  paintShape(cr, b.look.skin, kOutline, 0.22);
}

// Also handles the view from behind, which it finishes and leaves in the first branch. Right is
// expected to have been turned into Left before this is called.
void drawFacingLeftOrDown(cairo_t* cr, const Body& b) {
  const Look& l = b.look;
  // The aura and the shadow come before everything else, so no part of the figure is tinted by
  // them.
  if (l.aura.a > 0) glow(cr, 64, 78, 60, l.aura, 0.9);
  groundShadow(cr, 64, 118, 26 * l.bulk, 6);
  if (b.back()) {
    legsFront(cr, b);
    // The shield on the back goes before the torso. Its position is where arms() would hold it
    // when the hands are level, so it does not jump sideways when the figure turns.
    heldItem(cr, b, 64 - b.torsoHalf - 5, b.torsoTop + 26, true);
    torso(cr, b);
    arms(cr, b, true);
    // From behind, the cape or the quiver is nearer than the arms and has to cover them, while the
    // head and its hair fall over its upper edge.
    backOver(cr, b);
    head(cr, b);
    hairFront(cr, b);
    headgear(cr, b);
    return;
  }
  backBehind(cr, b);
  hairBehind(cr, b);
  if (b.side()) {
    // The far arm and leg, then the torso, then the near leg: this sandwich makes the stride look
    // deep. The two legs get opposite swings of up to 8.
    arms(cr, b, false);
    legSide(cr, b, b.pose.step * 8.0, false);
    torso(cr, b);
    legSide(cr, b, -b.pose.step * 8.0, true);
  } else {
    legsFront(cr, b);
    torso(cr, b);
  }
  // Before backOver, so that a scarf's end or a quiver's strap can lie across the badge.
  emblem(cr, b);
  backOver(cr, b);
  arms(cr, b, true);
  // The head follows the arms and held things, so it stays whole where they overlap. The face
  // needs the head below it, and hair and headgear go on top.
  head(cr, b);
  face(cr, b);
  hairFront(cr, b);
  headgear(cr, b);
}

}  // namespace

void drawFigure(cairo_t* cr, const Look& look, Pose pose) {
  Saved saved(cr);
  if (look.scale != 1.0) {
    // Scaling around a point by the feet keeps them on the ground, so a larger boss grows upwards
    // and sideways.
    cairo_translate(cr, 64, 123);
    cairo_scale(cr, look.scale, look.scale);
    cairo_translate(cr, -64, -123);
  }
  if (pose.facing == Facing::Right) {
    // The right-facing frames are the left-facing ones seen in a mirror.
    cairo_translate(cr, 128, 0);
    cairo_scale(cr, -1, 1);
    pose.facing = Facing::Left;
  }
  drawFacingLeftOrDown(cr, layout(look, pose));
}

// Reads a sheet of four rows with three frames each and expects a number from 0 to 11. The
// remainder becomes the step: frame 7 is in row 2, facing right, and 7 % 3 - 1 = 0 makes it the
// standing one between two strides.
Pose poseOfFrame(int frame) {
  static constexpr Facing rows[] = {Facing::Down, Facing::Left, Facing::Right, Facing::Up};
  return {rows[frame / 3], frame % 3 - 1};
}

// The signal colour for a rarity, used by the portraits for the rim and the backdrop. It is
// separate from edgeColor, which picks the metal on the clothes.
Rgb rarityColor(Rarity rarity) {
  switch (rarity) {
    case Rarity::Base:
      return {0.6, 0.6, 0.6};
    case Rarity::Common:
      return {0.25, 1, 0.25};
    case Rarity::Rare:
      return {0.25, 0.45, 1};
    case Rarity::Epic:
      return {0.8, 0, 0.5};
    case Rarity::Legendary:
      return {1, 0.5, 0};
  }
  // Reached only for a value outside the five declared rarities.
  return tone::white;
}

}  // namespace kz::art
