/*
 * Plays waves frame by frame and checks how the enemy group moves from banner to fight, from one
 * line of enemies to the next, from wave to wave and from the fifth wave to the boss. Tests on the
 * fixture begin with startAt, wait for the countdown to turn the stage to fight, then run a frame
 * or two so that a line is on the field before they look at it. The stage, the wave number and the
 * group's left count carry the state between steps: a wave hands over once left reaches zero
 * during a fight.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/combat/mortality.h"

namespace {

struct WavesTest : GameFixture {
  kz::Enemies& group() { return *world().enemies; }
  // Starts a level at a wave as the hub does: the banner, then the fight.
  void startAt(int level, int wave) {
    game->level = level;
    game->wave = wave;
    game->over = false;
    game->waveSpawnDelay = 2500;
    putStage(Stage::wavespawn);
    world().spawnPlayer();
  }
  void killAll() {
    // Iterates over a copy, since a death takes the enemy out of the group's list and would upset
    // a loop over the list itself.
    auto living = group().list;
    for (auto& e : living) e->mortality->takeDamage(1e12);
  }
  std::string bannerText() { return group().waveText->text(); }
};

}  // namespace

TEST(Banner, OpacityCurve) {
  struct Case {
    double t, opacity;
  };
  // t is the time remaining, so the banner fades in from 2000 to 1500, holds until 1100 and is
  // gone at 600; 850 is halfway out, hence 0.5.
  for (Case c : {Case{2500, 0}, {2000, 0}, {1750, 0.5}, {1500, 1}, {1100, 1}, {850, 0.5}, {600, 0}, {400, 0}}) {
    EXPECT_NEAR(kz::bannerOpacity(c.t, 0), c.opacity, 1e-9) << c.t;
  }
  EXPECT_NEAR(kz::bannerOpacity(300, 0.2), 0.2, 1e-9);  // unchanged at the end
}

TEST_F(WavesTest, BannerThenTheFirstWave) {
  startAt(3, 1);
  frames(60);
  EXPECT_EQ(game->stage(), Stage::wavespawn);
  EXPECT_EQ(bannerText(), "STAGE 3\nWAVE 1");
  EXPECT_GT(group().waveText->alpha, 0.5);
  double ms = msUntil([&] { return game->stage() == Stage::fight; }, 200);
  // The 60 frames above already used 1000 ms of the countdown; the slack of 40 covers rounding to
  // whole frames.
  EXPECT_NEAR(ms + 1000, 2500, 40);
  frames(2);
  EXPECT_EQ(group().left, 1);
  EXPECT_EQ(group().enemyLeft(), 1);
  EXPECT_EQ(group().list[0]->level, 11);  // (level − 1) × 5 + wave
}

TEST_F(WavesTest, LinesComeOneAfterAnother) {
  startAt(1, 2);
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(2);
  const char* kinds[] = {"normal", "paladin", "normal", "warrior"};
  for (const char* kind : kinds) {
    ASSERT_EQ(group().enemyLeft(), 1) << kind;
    EXPECT_EQ(group().list[0]->type, kind);
    killAll();
    frames(2);
  }
  EXPECT_EQ(group().left, 0);
  // Wave 2 cleared: marked passed, wave 3 opened, its banner shown.
  EXPECT_EQ(game->stage(), Stage::wavespawn);
  EXPECT_EQ(game->wave, 3);
  EXPECT_TRUE(game->data.level(1).wave(2).passed);
  EXPECT_TRUE(game->data.level(1).wave(3).active);
  frames(60);
  EXPECT_EQ(bannerText(), "STAGE 1\nWAVE 3");
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(1);
  // left also counts enemies still to come, so it is 9 with two on the field.
  EXPECT_EQ(group().left, 9);
  EXPECT_EQ(group().enemyLeft(), 2);  // line 1: warrior, normal
}

TEST_F(WavesTest, NoHandOverOutsideAFight) {
  startAt(1, 1);
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(2);
  // Leaves the fight before the kill, so left drops to 0 while no hand-over may happen.
  putStage(Stage::adshow);
  killAll();
  frames(5);
  EXPECT_EQ(game->wave, 1);
  EXPECT_EQ(game->stage(), Stage::adshow);
  putStage(Stage::panel);  // paused in the hub: the counter stays, under its dimmer
  frames(1);
  EXPECT_TRUE(group().enemyText->isVisible);
  EXPECT_EQ(group().enemyText->text(), "REMAINING ENEMY: 0");
}

TEST_F(WavesTest, FifthWaveLeadsToTheBoss) {
  startAt(2, 5);
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  // The bound of 12 makes a wave that never ends fail the checks below instead of hanging.
  for (int i = 0; i < 12 && game->stage() == Stage::fight; ++i) {
    frames(2);
    killAll();
  }
  frames(2);
  EXPECT_EQ(game->stage(), Stage::bossspawn);
  EXPECT_EQ(game->wave, 6);
  EXPECT_TRUE(game->data.level(2).wave(5).passed);
  // (2 − 1) × 5 + 5 = 10: the level of the wave just beaten, although wave is already 6.
  EXPECT_EQ(world().boss->abilities->curLevel, 10);
  frames(60);
  EXPECT_EQ(bannerText(), "BOSS INCOMING!");
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(1);
  EXPECT_TRUE(world().boss->visible);
  EXPECT_FALSE(group().enemyText->isVisible);
}

TEST_F(WavesTest, RemoveAllCountsDown) {
  startAt(1, 3);
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(2);
  ASSERT_EQ(group().enemyLeft(), 2);
  int before = group().left;
  group().removeAll();
  EXPECT_EQ(group().enemyLeft(), 0);
  EXPECT_EQ(group().left, before - 2);
}

TEST_F(WavesTest, ANewWaveStartsWithAnEmptyGroup) {
  startAt(1, 3);
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(2);
  size_t registered = game->objects.size();
  world().spawnEnemy(1);
  frames(2);
  EXPECT_EQ(group().enemyLeft(), 1);
  // The two enemies of the old line are unregistered and the one new enemy is added.
  EXPECT_EQ(game->objects.size(), registered - 2 + 1);
}

TEST_F(WavesTest, DeathEndsTheAttempt) {
  startAt(1, 4);
  msUntil([&] { return game->stage() == Stage::fight; }, 200);
  frames(2);
  player().reviveAmount = 0;
  player().mortality->takeDamage(1e12);
  msUntil([&] { return game->stage() == Stage::panel; }, 400);
  EXPECT_EQ(group().enemyLeft(), 0);
  EXPECT_TRUE(game->over);
  EXPECT_EQ(game->wave, 1);
  EXPECT_FALSE(world().boss->visible);
}
