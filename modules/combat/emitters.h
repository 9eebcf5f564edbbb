#pragma once
// The particle presets of the game, one parameter set per effect, built once
// on first use and shared by every user.

#include "engine/emitter.h"

namespace kz {

struct Emitters {
  engine::EmitterParams levelup;       // burst at a level-up, relative to its parent
  engine::EmitterParams legendary;     // endless aura under a Legendary character; trail on shootballs
  engine::EmitterParams die;           // burst when the player's or the boss's death fade ends
  engine::EmitterParams dieMini;       // small burst where an enemy dies
  engine::EmitterParams laser1;        // the laser's beam
  engine::EmitterParams laser2;        // the flare at the foot of each beam
  engine::EmitterParams laserline;     // the laser's line
  engine::EmitterParams explosive;     // grenade and missile blasts
  engine::EmitterParams missileFlame;  // the missile's trail
  engine::EmitterParams flame;         // the flame spell's jet
  engine::EmitterParams ice;           // the evolved flame's ice jet
  engine::EmitterParams magnet;        // the evolved splitter's pull
  engine::EmitterParams splitter;      // the splitter's burst
  engine::EmitterParams immune;        // fury's immunity
  engine::EmitterParams rage;          // rage's glow
};

const Emitters& emitters();

}  // namespace kz
