#pragma once
// The chibi figure every fighter is drawn from: the playable characters, the
// bosses and the enemies. A Look says what the figure wears; a Pose says which
// way it faces and where it is in its stride.

#include "art/paint.h"

namespace kz::art {

enum class Hair { Short, Spiky, Long, Ponytail, Bun, Braids, Bob, Mohawk, Bald, Curly, Flame };
enum class Outfit { Tunic, Robe, Armor, Dress, Coat };
enum class Headgear {
  None,
  Headband,
  WizardHat,
  Hood,
  Helmet,
  Crown,
  Horns,
  Bandana,
  Circlet,
  ElfEars,
  BeastEars,
  Skull
};
enum class Back { None, Cape, Wings, BatWings, Quiver, Scarf };
enum class Held { None, Staff, Sword, Shield, Bow, Axe };
enum class Rarity { Base, Common, Rare, Epic, Legendary };

struct Look {
  Rgb skin;
  Rgb hair;
  Hair hairStyle = Hair::Short;
  Rgb outfit;
  Rgb trim;
  Outfit outfitStyle = Outfit::Tunic;
  Headgear headgear = Headgear::None;
  Rgb headgearColor = tone::gold;
  Back back = Back::None;
  Rgb backColor = tone::ruby;
  Held held = Held::None;
  Rgb eyes = hex(0x3a2a1a);
  Rarity rarity = Rarity::Base;
  char gender = 'M';
  // Monsters: broader, with fierce eyes and fangs, and a glow in the eyes.
  double bulk = 1.0;
  double scale = 1.0;  // the whole figure, about its feet
  bool fierce = false;
  bool beard = false;
  Rgb eyeGlow = {0, 0, 0, 0};
  Rgb aura = {0, 0, 0, 0};
};

enum class Facing { Down, Left, Right, Up };

struct Pose {
  Facing facing = Facing::Down;
  int step = 0;  // -1 and 1: the two strides; 0: feet together
};

// Draws the figure into a 128 by 128 frame whose corner is the current origin.
void drawFigure(cairo_t* cr, const Look& look, Pose pose);

// The frame of a walking sheet: 0-2 towards the viewer, 3-5 left, 6-8 right,
// 9-11 away; the middle frame of each row has the feet together.
Pose poseOfFrame(int frame);

// The rim colour of a rarity, as the collection screens show it.
Rgb rarityColor(Rarity rarity);

}  // namespace kz::art
