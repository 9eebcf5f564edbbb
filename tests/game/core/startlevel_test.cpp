/*
 * Checks which wave a level starts at and when a start is refused. The tests write wave records
 * into the save, call startLevel and read the game back: it picks the first wave not both unlocked
 * and passed, or the boss as wave 6. A start needs game->over set and clears it.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/panels/panel.h"

TEST_F(GameFixture, StartLevelResumesAtTheFurthestPoint) {
  struct Case {
    int passedWaves;  // waves 1..n passed (and active)
    int wave;
    Stage stage;
  };
  for (Case c : {Case{0, 1, Stage::wavespawn}, {1, 2, Stage::wavespawn}, {3, 4, Stage::wavespawn},
                 {4, 5, Stage::wavespawn}, {5, 6, Stage::bossspawn}}) {
    SCOPED_TRACE(c.passedWaves);
    game->over = true;
    putStage(Stage::panel);  // starts come from the hub
    auto& level = game->data.level(3);
    // Each record is {unlocked, passed}: with 3 passed, waves 1 to 4 are unlocked and the start is
    // wave 4.
    for (int w = 1; w <= 5; ++w) level.wave(w) = {w <= c.passedWaves + 1, w <= c.passedWaves};
    EXPECT_TRUE(kz::startLevel(world(), *game, 3));
    EXPECT_EQ(game->wave, c.wave);
    EXPECT_EQ(game->stage(), c.stage);
    EXPECT_EQ(game->level, 3);
    EXPECT_FALSE(game->over);
    EXPECT_DOUBLE_EQ(game->waveSpawnDelay, 2500);
    if (c.wave == 6) {
      EXPECT_EQ(world().boss->abilities->curLevel, 15);
    }
  }
  // While an attempt runs nothing starts.
  putStage(Stage::panel);
  // The loop's last start left over false, so level 1 is refused and level 3 stays.
  EXPECT_FALSE(kz::startLevel(world(), *game, 1));
  EXPECT_EQ(game->level, 3);
}

TEST_F(GameFixture, StartLevelNeedsTheWaveUnlockedToo) {
  game->over = true;
  auto& level = game->data.level(2);
  level.wave(1) = {true, true};
  level.wave(2) = {true, true};
  level.wave(3) = {false, true};  // passed but locked: not counted
  kz::startLevel(world(), *game, 2);
  EXPECT_EQ(game->wave, 3);
}
