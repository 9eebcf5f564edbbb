// The fighters: the 43 playable characters (walking sheets and portraits), the
// twelve bosses and the four kinds of enemy.

#include <cmath>
#include <string>

#include "art/figure.h"
#include "art/jobs.h"

namespace kz::art {
namespace {

namespace skin {
constexpr Rgb fair = hex(0xf9d2b0);
constexpr Rgb light = hex(0xf0c096);
constexpr Rgb tan = hex(0xdba273);
constexpr Rgb brown = hex(0xb0764c);
constexpr Rgb deep = hex(0x8a5636);
constexpr Rgb pale = hex(0xfbe6dc);
constexpr Rgb frost = hex(0xd6ebff);
}  // namespace skin

// One playable character: what it wears. Rarity and gender follow from the row.
struct CharacterRow {
  // Table rows fill these fields by position, so the order is part of the contract. Swapping two
  // neighbours of the same type, such as skin and hair, would still compile and would recolour
  // every row.
  Rgb skin;
  Rgb hair;
  Hair hairStyle;
  Rgb outfit;
  Rgb trim;
  Outfit outfitStyle;
  // From here on the fields have defaults and a row may stop early. A row that needs a later field
  // must spell out the ones between: row 7 writes G::None, tone::gold, B::None, tone::ruby only to
  // reach its axe and its beard.
  Headgear headgear = Headgear::None;
  // Not all headgear reads this colour. ElfEars take the skin, BeastEars take the hair, Skull
  // draws no gear at all, and a Circlet uses it for the gem while its band stays gold.
  Rgb headgearColor = tone::gold;
  Back back = Back::None;
  // Capes, wings and scarves use this colour. A quiver ignores it and is painted from the trim.
  Rgb backColor = tone::ruby;
  Held held = Held::None;
  // The beard is painted in the hair colour, so that colour still matters for a bald row: in row 7
  // it shows only in the beard.
  bool beard = false;
};

using H = Hair;
using O = Outfit;
using G = Headgear;
using B = Back;
using W = Held;

// Rows 1-2 starters, 3-11 common, 12-25 rare, 26-39 epic, 40-43 legendary;
// odd rows are men, even rows women.
const CharacterRow kCharacters[43] = {
    // Starters: the two villagers.
    {skin::light, hex(0x6b3f22), H::Short, hex(0x5f9e4a), hex(0xc9a36a), O::Tunic},
    {skin::fair, hex(0xa0522d), H::Braids, hex(0xc8483c), hex(0xf4e1c1), O::Dress},
    // Common.
    {skin::tan, hex(0xe8c25a), H::Short, hex(0x9a6b3a), hex(0xe8d59a), O::Tunic, G::Headband, hex(0x4f9a4a)},
    {skin::fair, hex(0xf2d48a), H::Long, hex(0x6aa8d8), hex(0xffffff), O::Dress, G::None, tone::gold, B::Scarf,
     hex(0xe86a6a)},
    {skin::brown, hex(0x2a2030), H::Curly, hex(0x3c7ea8), hex(0xf0c060), O::Tunic, G::Bandana, hex(0xf0c060)},
    {skin::light, hex(0x7a3b2a), H::Bun, hex(0xf0a0b8), hex(0xffffff), O::Dress},
    {skin::tan, hex(0x3a2a20), H::Bald, hex(0x6a4a3a), hex(0x9aa0b0), O::Coat, G::None, tone::gold, B::None, tone::ruby,
     W::Axe, true},
    {skin::light, hex(0x4a2e1e), H::Ponytail, hex(0x4f7d3a), hex(0xb08040), O::Tunic, G::None, tone::gold, B::Quiver,
     tone::ruby, W::Bow},
    {skin::deep, hex(0x1e1a24), H::Short, hex(0xa87a3a), hex(0x6a6a7a), O::Tunic, G::Helmet, hex(0xe0b040)},
    {skin::fair, hex(0xd86a9a), H::Bob, hex(0x8a4ab8), hex(0xf0d080), O::Dress, G::None, tone::gold, B::Scarf,
     hex(0x4ab8a0)},
    {skin::light, hex(0xc08040), H::Spiky, hex(0x5a7a4a), hex(0xd8c090), O::Coat, G::Headband, hex(0xd84040)},
    // Rare.
    {skin::light, hex(0x2a5a3a), H::Long, hex(0x2f6a4a), hex(0xc8b070), O::Coat, G::Hood, hex(0x3a7a52), B::Quiver,
     tone::ruby, W::Bow},
    {skin::fair, hex(0x6b3f22), H::Short, hex(0xaab4c8), hex(0x3a5ad8), O::Armor, G::Helmet, hex(0xb8c2d8), B::Cape,
     hex(0x3a5ad8), W::Sword},
    {skin::tan, hex(0x1e1a24), H::Bun, hex(0xe08a2a), hex(0x8a3a1a), O::Robe},
    {skin::fair, hex(0xe8c25a), H::Short, hex(0xeef0f4), hex(0x2a4a9a), O::Tunic, G::Bandana, hex(0x2a4a9a), B::Scarf,
     hex(0xd83a3a)},
    {skin::light, hex(0x3a8a8a), H::Bob, hex(0x6a3a8a), hex(0x7adab0), O::Coat, G::None, tone::gold, B::None,
     tone::ruby, W::Staff},
    {skin::light, hex(0x1e1a24), H::Short, hex(0x4a3a2a), hex(0xc89a4a), O::Coat, G::Hood, hex(0x6a4a2e), B::Scarf,
     hex(0x3a8a3a)},
    {skin::tan, hex(0x6a4a2a), H::Long, hex(0x4a8a3a), hex(0xc8e070), O::Robe, G::ElfEars, tone::gold, B::None,
     tone::ruby, W::Staff},
    {skin::brown, hex(0x2a1a10), H::Short, hex(0xe8e0c8), hex(0xf2b632), O::Armor, G::None, tone::gold, B::Cape,
     hex(0xd8d0b0), W::Shield, true},
    {skin::fair, hex(0x1e1a24), H::Ponytail, hex(0xb83a3a), hex(0x2a2a3a), O::Coat, G::Headband, hex(0xf4f0e8), B::None,
     tone::ruby, W::Sword},
    {skin::tan, hex(0x3a2010), H::Curly, hex(0x8a2a2a), hex(0xf2b632), O::Coat, G::Bandana, hex(0x2a2a3a), B::None,
     tone::ruby, W::Sword, true},
    {skin::fair, hex(0xf0e0a0), H::Long, hex(0xf4f0e8), hex(0x4a8ad8), O::Robe, G::Circlet, hex(0x4a8ad8), B::None,
     tone::ruby, W::Staff},
    {skin::light, hex(0x1e1a24), H::Short, hex(0x2a2a3a), hex(0x6a2a8a), O::Tunic, G::Hood, hex(0x24243a), B::Scarf,
     hex(0xd83a3a), W::Sword},
    {skin::brown, hex(0x2a1a10), H::Braids, hex(0xc88a4a), hex(0xa82a2a), O::Armor, G::Headband, hex(0xa82a2a), B::None,
     tone::ruby, W::Shield},
    {skin::light, hex(0x8a8a9a), H::Spiky, hex(0x5a4a7a), hex(0xc0a070), O::Tunic, G::BeastEars, tone::gold, B::Scarf,
     hex(0x3a8a8a)},
    // Epic.
    {skin::pale, hex(0x9a5ad8), H::Long, hex(0x3a2a8a), hex(0xd070ff), O::Robe, G::WizardHat, hex(0x4a3aa0), B::None,
     tone::ruby, W::Staff},
    {skin::tan, hex(0xc03a2a), H::Spiky, hex(0x8a2a3a), hex(0xf2b632), O::Armor, G::Horns, hex(0xf0e6d0), B::Cape,
     hex(0x2a2a4a), W::Sword},
    {skin::fair, hex(0xf2d48a), H::Braids, hex(0xd0d8e8), hex(0x4a7ad8), O::Armor, G::Circlet, hex(0x4a7ad8), B::Wings,
     hex(0xf4f4ff), W::Sword},
    {skin::pale, hex(0xe8e8f0), H::Spiky, hex(0x2a1a3a), hex(0xa040d0), O::Coat, G::None, tone::gold, B::Scarf,
     hex(0x8a2ad0), W::Sword},
    {skin::frost, hex(0xbfe8ff), H::Long, hex(0x5ab0e8), hex(0xeaf6ff), O::Robe, G::Circlet, hex(0x8ae0ff), B::None,
     tone::ruby, W::Staff},
    {skin::tan, hex(0xf0f0ff), H::Spiky, hex(0x2a4a7a), hex(0xf0e040), O::Coat, G::Headband, hex(0xf0e040), B::Cape,
     hex(0x1a2a5a), W::Staff},
    {skin::tan, hex(0xd87a2a), H::Ponytail, hex(0x7a5a2a), hex(0x3a8a4a), O::Tunic, G::BeastEars, tone::gold, B::Scarf,
     hex(0x3a8a4a), W::Bow},
    {skin::brown, hex(0x1e1a24), H::Bald, hex(0xf0c040), hex(0xe86a2a), O::Robe, G::Circlet, tone::ruby, B::None,
     tone::ruby, W::Staff, true},
    {skin::pale, hex(0x2a1a3a), H::Long, hex(0x5a1a4a), hex(0xe04ad0), O::Robe, G::Horns, hex(0x3a2a3a), B::None,
     tone::ruby, W::Staff},
    {skin::tan, hex(0xc0602a), H::Short, hex(0x7a8a9a), hex(0x40d0e0), O::Armor, G::Helmet, hex(0x8a9aaa), B::None,
     tone::ruby, W::Axe, true},
    {skin::brown, hex(0x1e1a24), H::Long, hex(0xd89a3a), hex(0x2a7a8a), O::Dress, G::Circlet, hex(0x2a7a8a), B::Scarf,
     hex(0x2a7a8a)},
    {skin::fair, hex(0xe8e0ff), H::Long, hex(0x8a7ad8), hex(0xffffff), O::Robe, G::ElfEars, tone::gold, B::Cape,
     hex(0x4a3a9a), W::Staff},
    {skin::pale, hex(0xe04040), H::Long, hex(0x2a2a3a), hex(0xd04040), O::Armor, G::Helmet, hex(0x34344a), B::Cape,
     hex(0x6a1a2a), W::Sword},
    {skin::tan, hex(0xff6a2a), H::Flame, hex(0x5a2a1a), hex(0xffb040), O::Coat, G::None, tone::gold, B::None,
     tone::ruby, W::Staff},
    // Legendary.
    {skin::fair, hex(0xff8a3a), H::Long, hex(0xe0402a), hex(0xffd070), O::Dress, G::Crown, tone::gold, B::Wings,
     hex(0xff9a3a)},
    {skin::tan, hex(0xf0f0ff), H::Short, hex(0xf0d080), hex(0x3a4ad8), O::Armor, G::Crown, tone::gold, B::Cape,
     hex(0x3a3aa0), W::Sword, true},
    {skin::pale, hex(0xd0d8ff), H::Long, hex(0x2a2a6a), hex(0xc0d0ff), O::Robe, G::WizardHat, hex(0x24245a), B::None,
     tone::ruby, W::Staff},
    {skin::brown, hex(0x1a1010), H::Spiky, hex(0x3a3a8a), hex(0xf2b632), O::Armor, G::Horns, tone::gold, B::Wings,
     hex(0xf2c050), W::Sword},
};

// Copies all twelve fields of a row into a fresh Look. Rarity, gender, aura, eye glow, bulk, scale
// and fierceness keep the defaults of Look until the caller sets them. A field added to
// CharacterRow has no effect on the drawing until it is copied here as well.
Look wearing(const CharacterRow& c) {
  Look look;
  look.skin = c.skin;
  look.hair = c.hair;
  look.hairStyle = c.hairStyle;
  look.outfit = c.outfit;
  look.trim = c.trim;
  look.outfitStyle = c.outfitStyle;
  look.headgear = c.headgear;
  look.headgearColor = c.headgearColor;
  look.back = c.back;
  look.backColor = c.backColor;
  look.held = c.held;
  look.beard = c.beard;
  return look;
}

// Takes the row number counted from 1. Each test names the last row of its band, so 11 is still
// Common and 12 is Rare. Moving a character between bands in kCharacters means moving these limits
// too, and anything above 39 counts as Legendary.
Rarity rarityOfRow(int row) {
  if (row <= 2) return Rarity::Base;
  if (row <= 11) return Rarity::Common;
  if (row <= 25) return Rarity::Rare;
  if (row <= 39) return Rarity::Epic;
  return Rarity::Legendary;
}

// Expects a row from 1 to 43 and does not check it. The same index reads kCharacters and
// characterImages, so the two tables must list the characters in the same order, or a figure gets
// another one's gender and file.
Look characterLook(int row) {
  Look look = wearing(kCharacters[row - 1]);
  look.rarity = rarityOfRow(row);
  look.gender = characterImages[row - 1].gender;
  // Only rows 40 to 43 get this. drawFigure paints an aura whenever its alpha is above zero, so
  // setting the colour is enough to switch it on.
  if (look.rarity == Rarity::Legendary) look.aura = withAlpha(tone::goldLight, 0.55);
  return look;
}

void drawWalkSheet(Image& image, const Asset& layout, const Look& look) {
  // drawFigure uses the same coordinates for every frame, so setting the frames side by side is
  // left to eachFrame. poseOfFrame knows twelve poses, which means the layout must not hand out
  // frame numbers above 11.
  eachFrame(image, layout, [&](int frame) { drawFigure(image.cr(), look, poseOfFrame(frame)); });
}

// Rays behind a legendary portrait.
void rays(cairo_t* cr, double cx, double cy, double radius, int count, Rgb color) {
  for (int i = 0; i < count; ++i) {
    // The angle w is half a ray's width, so a ray fills 55 percent of its share of the circle.
    // With 16 rays the spacing is 22.5 degrees, each ray is about 12.4 degrees wide, and about 10
    // degrees stay open between two of them.
    double a = 2 * M_PI * i / count, w = M_PI / count * 0.55;
    polygon(cr, {{cx, cy},
                 {cx + radius * std::cos(a - w), cy + radius * std::sin(a - w)},
                 {cx + radius * std::cos(a + w), cy + radius * std::sin(a + w)}});
    setColor(cr, color);
    cairo_fill(cr);
  }
}

// Builds the portrait from the back to the front: the disc, the clipped bust, the rim and last the
// gender badge. The rim has to follow the bust because it covers the edge where the clip cuts the
// figure off.
void drawPortrait(Image& image, const Look& look) {
  cairo_t* cr = image.cr();
  const double c = 80, r = 70;
  Rgb rim = rarityColor(look.rarity);
  // The inner circle of the gradient sits 20 above the centre of the disc, so the brightest spot
  // lies behind the head, which is placed at y 70 further down.
  cairo_pattern_t* back = cairo_pattern_create_radial(c, c - 20, 6, c, c, r);
  Rgb inner = mix(tone::violet, rim, 0.35);
  cairo_pattern_add_color_stop_rgb(back, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(back, 1, tone::night.r, tone::night.g, tone::night.b);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_set_source(cr, back);
  cairo_fill(cr);
  // The context took its own reference in cairo_set_source, so this gives back only the one
  // received from the create call. Without it each portrait would leak a pattern.
  cairo_pattern_destroy(back);
  {
    // The braces limit the clip, the translation and the scale to the bust. The rim and the badge
    // below are laid out in plain coordinates and reach past the disc, so they rely on these being
    // undone at the closing brace.
    Saved saved(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_clip(cr);
    // The rays start 6 below the centre of the disc, so the farthest point of its edge is 76 away.
    // Their length of 84 reaches past that, and the clip trims them to the circle.
    if (look.rarity == Rarity::Legendary) rays(cr, c, c + 6, r * 1.2, 16, withAlpha(tone::goldLight, 0.28));
    // This comparison, like the others on rarity, needs the Rarity values to be declared in rising
    // order, from Base to Legendary.
    if (look.rarity >= Rarity::Epic) glow(cr, c, c + 10, r, withAlpha(lighter(rim, 0.3), 0.5));
    // Puts the figure's point (64, 43), the head centre of a standing figure of bulk 1, at (80,
    // 70): 1.85 times 64 plus the shift gives 80. The translation must come before the scale, or
    // the shift would be enlarged too. The bottom of the disc then falls at about y 86 of the
    // figure, near its belt.
    cairo_translate(cr, c - 64 * 1.85, 70 - 43 * 1.85);
    cairo_scale(cr, 1.85, 1.85);
    Look bust = look;
    // The portrait has rays and a glow of its own. Clearing the alpha in a copy keeps drawFigure
    // from adding the walking aura on top and leaves the caller's look as it was.
    bust.aura = {0, 0, 0, 0};
    drawFigure(cr, bust, {Facing::Down, 0});
  }
  // The rim: stone for starters, the rarity's colour, gold for the rarest.
  cairo_new_path(cr);
  // This circle is not stroked at once. Both branches below work on it as the current path, so
  // nothing that starts a new path may come between.
  cairo_arc(cr, c, c, r + 1, 0, 2 * M_PI);
  if (look.rarity >= Rarity::Epic) {
    goldTrim(cr, look.rarity == Rarity::Legendary ? 8 : 6);
    if (look.rarity == Rarity::Legendary) {
      for (int i = 0; i < 4; ++i) {
        // The stars sit on the diagonals. Since y grows downwards, the first one, at 45 degrees,
        // is at the lower right, where the badge is painted later.
        double a = M_PI / 4 + i * M_PI / 2;
        starPath(cr, c + (r + 1) * std::cos(a), c + (r + 1) * std::sin(a), 7, 3, 4, 45);
        paintShape(cr, tone::goldLight, 1.5);
      }
    }
  } else {
    // Common and Rare share this branch and get their own colour, darkened a little with ink.
    Rgb band = look.rarity == Rarity::Base ? hex(0x9a94aa) : mix(rim, tone::ink, 0.15);
    setColor(cr, tone::ink);
    cairo_set_line_width(cr, 9);
    // The path is kept so that the coloured band runs along the same circle. A width of 5 over a
    // width of 9 leaves 2 units of ink on either side.
    cairo_stroke_preserve(cr);
    setColor(cr, band);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  // The gender letter on a badge.
  double bx = c + r * 0.72, by = c + r * 0.72;
  cairo_new_path(cr);
  cairo_arc(cr, bx, by, 15, 0, 2 * M_PI);
  // Any value other than 'M' gets the pink badge, while the letter drawn on it is whatever the
  // look holds.
  paintShape(cr, look.gender == 'M' ? hex(0x4a7ae0) : hex(0xe05a9a), 3);
  // The second element ends the string, since a single char cannot be passed as text.
  char letter[2] = {look.gender, 0};
  drawText(cr, letter, bx, by, {.size = 17, .fill = tone::cream});
}

// ---- bosses ----------------------------------------------------------------

struct BossRow {
  CharacterRow wear;
  Rgb eyeGlow = {0, 0, 0, 0};  // none: the common red
  Rgb aura = {0, 0, 0, 0};     // none: one from the trim
};

// Level by level, from a goblin chief to the dragon emperor.
const BossRow kBosses[12] = {
    {{hex(0x8fce5a), hex(0x2a2a2a), H::Bald, hex(0x8a5a2a), hex(0xc0a060), O::Tunic, G::Bandana, hex(0xa03a2a), B::None,
      tone::ruby, W::Axe}},
    {{hex(0xd8a070), hex(0x3a2a20), H::Mohawk, hex(0x4a3a3a), hex(0xa02a2a), O::Coat, G::Headband, hex(0x2a2a2a),
      B::Cape, hex(0x5a2a2a), W::Axe}},
    {{hex(0x5a9a4a), hex(0x1e1a24), H::Mohawk, hex(0x6a5a4a), hex(0xa03a2a), O::Armor, G::Horns, hex(0xe8dcc0), B::None,
      tone::ruby, W::Axe}},
    {{hex(0x5aa8a0), hex(0x3a6a3a), H::Long, hex(0x4a5a2a), hex(0x8a7a3a), O::Tunic, G::None, tone::gold, B::None,
      tone::ruby, W::Axe, true}},
    {{hex(0xeae4d4), hex(0x2a2a2a), H::Bald, hex(0x3a3a4a), hex(0x6ad0ff), O::Armor, G::Skull, tone::gold, B::Cape,
      hex(0x2a2a3a), W::Sword},
     hex(0x6ad0ff)},
    {{hex(0xa8d0f0), hex(0xf0f8ff), H::Spiky, hex(0x6a8ab0), hex(0xd0f0ff), O::Armor, G::Crown, hex(0xbfe8ff), B::None,
      tone::ruby, W::Axe, true},
     hex(0x8ae0ff)},
    {{hex(0xe0503a), hex(0xff8a2a), H::Flame, hex(0x3a1a1a), hex(0xffb040), O::Tunic, G::Horns, hex(0x2a1a1a),
      B::BatWings, hex(0x8a2a2a), W::Staff},
     hex(0xffe040)},
    {{hex(0x6a5a8a), hex(0x1e1a24), H::Short, hex(0x2a1a4a), hex(0x8a4ad0), O::Robe, G::Hood, hex(0x1a1030), B::Cape,
      hex(0x1a1030), W::Staff},
     hex(0xc070ff),
     withAlpha(hex(0x8a4ad0), 0.5)},
    {{hex(0x9a6a4a), hex(0x5a3a2a), H::Curly, hex(0x8a6a3a), hex(0xd0a040), O::Armor, G::Horns, hex(0xf0e8d8), B::None,
      tone::ruby, W::Axe},
     hex(0xff4a2a)},
    {{hex(0xd8d0c0), hex(0x2a2a2a), H::Bald, hex(0x4a2a6a), hex(0x70ffb0), O::Robe, G::Skull, tone::gold, B::Cape,
      hex(0x2a1a3a), W::Staff},
     hex(0x70ffb0),
     withAlpha(hex(0x70ffb0), 0.45)},
    {{hex(0xb02a3a), hex(0x1e1a24), H::Spiky, hex(0x2a1a2a), hex(0xff4a2a), O::Armor, G::Horns, hex(0x2a1a1a),
      B::BatWings, hex(0x4a1a2a), W::Sword},
     hex(0xff9a2a),
     withAlpha(hex(0xff3a2a), 0.5)},
    {{hex(0xd8a040), hex(0x8a2a1a), H::Spiky, hex(0x2a2a3a), hex(0xf2b632), O::Armor, G::Crown, tone::gold, B::BatWings,
      hex(0xc03a2a), W::Sword},
     hex(0xffd040),
     withAlpha(tone::ember, 0.6)},
};

// Turns a level from 1 to 12 into a Look; the level is not checked. Gender is left alone, because
// fierce figures show no chest badge and bosses get no portrait here.
Look bossLook(int level) {
  const BossRow& row = kBosses[level - 1];
  Look l = wearing(row.wear);
  // Each level's boss is broader and burns brighter than the one before.
  l.fierce = true;
  // Runs from 1.21 at level 1 to 1.54 at level 12. Even the lowest value is above the 1.15 at
  // which torso() adds shoulder plates, so every boss has them, whatever it wears.
  l.bulk = 1.18 + 0.03 * level;
  l.scale = 1.0 + 0.004 * level;
  // An alpha of zero marks a colour the row did not give. Levels 1 to 4 give none and get the red,
  // so all bosses end up with glowing eyes.
  l.eyeGlow = row.eyeGlow.a > 0 ? row.eyeGlow : hex(0xff3a2a);
  // Levels 1 to 7 and 9 have no aura in their rows. Theirs is made from the trim mixed half with
  // red, and its alpha grows with the level: 0.27 at level 1, 0.43 at level 9.
  l.aura = row.aura.a > 0 ? row.aura : withAlpha(mix(l.trim, hex(0xff2a4a), 0.5), 0.25 + 0.02 * level);
  // Levels 1 to 5 are Rare, 6 to 9 Epic and 10 to 12 Legendary. For a boss this picks the metal of
  // the details: silver hems on Rare, gold from Epic on.
  l.rarity = level >= 10 ? Rarity::Legendary : level >= 6 ? Rarity::Epic : Rarity::Rare;
  return l;
}

// ---- enemies -----------------------------------------------------------------

enum class EnemyKind { Normal, Paladin, Warrior, Wizard };

// normal, paladin (with a shield), warrior (with a blade), wizard (with a staff).
const CharacterRow kEnemies[4] = {
    {hex(0x9ad06a), hex(0x2a2a2a), H::Bald, hex(0x7a4a2a), hex(0xb09060), O::Tunic, G::Helmet, hex(0x8a8a9a)},
    {skin::light, hex(0x6b3f22), H::Short, hex(0xc8c8d8), hex(0xdaa520), O::Armor, G::Helmet, hex(0xd8d8e8), B::None,
     tone::ruby, W::Shield},
    {skin::tan, hex(0x1e1a24), H::Spiky, hex(0x8a2a2a), hex(0xd0a060), O::Tunic, G::Headband, hex(0xd83030), B::None,
     tone::ruby, W::Sword},
    {skin::pale, hex(0xf0f0f0), H::Long, hex(0x2a6a9a), hex(0x40f0f0), O::Robe, G::WizardHat, hex(0x2a5a8a), B::None,
     tone::ruby, W::Staff, true},
};

// An enemy facing down the field; variants 1 to 3 recolour its clothes.
Look enemyLook(EnemyKind kind, int variant) {
  // The first tint only keeps the indexes in line with the variants. Variant 0 is mixed with a
  // weight of 0, so its white is not meant to show.
  static const Rgb tints[4] = {hex(0xffffff), hex(0xffb0a0), hex(0xa0c8ff), hex(0xc8ffa0)};
  // The enum value is used directly as the index, so kEnemies must keep the order in which
  // EnemyKind declares its kinds.
  Look l = wearing(kEnemies[static_cast<int>(kind)]);
  // Gives the enemy angry brows and fangs in place of a smile, and takes away the badge on the
  // chest.
  l.fierce = true;
  l.rarity = Rarity::Common;
  // Only the outfit is tinted. Skin, trim and headgear stay the same, so the four variants of a
  // kind still look related.
  l.outfit = mix(l.outfit, darker(tints[variant], 0.1), variant == 0 ? 0 : 0.35);
  return l;
}

// The result becomes part of a file name under images/Enemies, so changing a word here renames the
// picture that is written.
const char* enemyName(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Normal:
      return "normal";
    case EnemyKind::Paladin:
      return "paladin";
    case EnemyKind::Warrior:
      return "warrior";
    case EnemyKind::Wizard:
      return "wizard";
  }
  // Reached only when the value is none of the four declared kinds.
  return "normal";
}

}  // namespace

// Queues 103 jobs: two for each of the 43 characters, one for each of the 12 bosses, one shared
// enemy sheet and four single enemies. Nothing is drawn here; each job pairs an output path with a
// function that paints the image it is given.
void addCharacterArt(Jobs& jobs) {
  for (int row = 1; row <= 43; ++row) {
    std::string file(characterImages[row - 1].file);
    std::string sheet = "images/Characters/Sprite/" + file;
    Look look = characterLook(row);
    // The look and the path are captured by value, because the loop's variables are gone by the
    // time a stored job can run. The layout is looked up inside the job under the path it writes,
    // so the sheet must be known to assetAt by exactly this name.
    jobs.push_back({sheet, [look, sheet](Image& image) { drawWalkSheet(image, assetAt(sheet), look); }});
    jobs.push_back({"images/Characters/Icon/" + file, [look](Image& image) { drawPortrait(image, look); }});
  }
  for (int level = 1; level <= 12; ++level) {
    Look look = bossLook(level);
    std::string sheet = "images/Bosses/Boss_" + std::to_string(level) + ".png";
    // Boss sheets use the same twelve poses as the characters and differ only in the Look.
    jobs.push_back({sheet, [look, sheet](Image& image) { drawWalkSheet(image, assetAt(sheet), look); }});
  }
  // The body an enemy wears until it is placed on the field: each kind in four colourings.
  jobs.push_back({"images/enemies.png", [](Image& image) {
                    eachFrame(image, assetAt("images/enemies.png"), [&](int frame) {
                      // Four frames per kind: the quotient picks the kind and the remainder the
                      // variant. Frame 6 gives 6 / 4 = 1, a paladin, and 6 % 4 = 2, the second
                      // tint. The layout must stop at frame 15, as a larger number would index
                      // past kEnemies.
                      drawFigure(image.cr(), enemyLook(static_cast<EnemyKind>(frame / 4), frame % 4), {});
                    });
                  }});
  for (EnemyKind kind : {EnemyKind::Normal, EnemyKind::Paladin, EnemyKind::Warrior, EnemyKind::Wizard}) {
    // The single pictures use variant 0 only, the clothes in their untinted colour.
    jobs.push_back({std::string("images/Enemies/") + enemyName(kind) + ".png",
                    [kind](Image& image) { drawFigure(image.cr(), enemyLook(kind, 0), {}); }});
  }
}

}  // namespace kz::art
