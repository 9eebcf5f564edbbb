/*
 * Picks the wave or the boss stage from the level's record and writes it to the shared game state;
 * clearing `over` makes a second start fail.
 */
#include "modules/panel.h"

#include "modules/abilities.h"
#include "modules/boss.h"
#include "modules/entities.h"

namespace kz {

bool startLevel(Entities& world, Game& game, int level) {
  if (!game.over) return false;
  const LevelRecord& record = game.data.level(level);
  game.over = false;
  game.level = level;
  world.spawnPlayer();
  game.waveSpawnDelay = 2500;
  if (record.wave(5).passed) {
    world.boss->abilities->curLevel = 5 * level;
    game.wave = 6;
    game.stage = "bossspawn";
    return true;
  }
  game.wave = 1;
  // Waves 1 to 3 passed and unlocked stop at w = 3 and give wave 4.
  for (int w = 4; w >= 1; --w) {
    if (record.wave(w).passed && record.wave(w).active) {
      game.wave = w + 1;
      break;
    }
  }
  game.stage = "wavespawn";
  return true;
}

}  // namespace kz
