#pragma once
// The panel hub between fights: what it and the level panel share.

namespace kz {

struct Game;
class Entities;

// Starts an attempt at the level's furthest point, only while no attempt
// runs: the boss fight once wave 5 is passed, else the first wave after the
// highest one passed and unlocked, else wave 1. Returns whether it started.
bool startLevel(Entities& world, Game& game, int level);

}  // namespace kz
