#include <gtest/gtest.h>

#include <cstdlib>

#include "game/game_fixture.h"

// What a player sees in a fight: the field, the player, the HUD with its
// button row and the pause button, all on screen. Set KZ_SHOTS_DIR to keep
// the pictures for a look.
TEST_F(GameFixture, FightShowsEverythingAPlayerNeeds) {
  world().spawnPlayer();
  putStage(Stage::fight);
  game->over = false;
  frames(20);
  for (const char* name : {"background1", "player", "hud", "skill16", "pauseButton", "levelDisc"}) {
    auto object = engine::findNamed(name);
    ASSERT_TRUE(object) << name;
    auto b = object->contentBounds();
    double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    EXPECT_TRUE(x >= 0 && x <= 1080 && y >= 0 && y <= 1920) << name << " centred at " << x << "," << y;
  }
  if (const char* dir = std::getenv("KZ_SHOTS_DIR")) {
    engine::saveScreenshot(std::string(dir) + "/fight.png");
    putStage(Stage::afterdie);
    for (int i = 0; i < 400 && game->stage() != Stage::gotonext; ++i) frames(1);
    frames(60);
    engine::saveScreenshot(std::string(dir) + "/levelpass-walk.png");
  }
}
