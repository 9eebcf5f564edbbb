/*
 * Plays the first level from its first wave to the hub by sending touches and taps and casting
 * skills, with no stage set by hand after the start. LevelRun chooses a move before each frame of
 * a fight and records the stages passed through. One test checks progress and the order of stages,
 * the other casts slotted spells along the way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/boss.h"
#include "modules/combat/character.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/combat/mortality.h"
#include "modules/combat/skills.h"
#include "modules/combat/touchmovement.h"

namespace {

// Plays a level as a player would: one finger in the touch band under the
// nearest foe, the shootballer switched on, slotted spells cast when ready,
// yes to the revive question.
struct LevelRun : GameFixture {
  // Stages in the order they were seen, with repeats in a row stored once.
  std::vector<Stage> stages;
  int touching = 0;  // -1 left, 1 right, 0 none

  void steerTowards(double targetX) {
    double x = player().character->x();
    // Within 30 units of the target the finger is lifted, which keeps the player from jittering
    // under the foe. From x 540, a foe at 560 gives 0 and one at 600 gives 1.
    int want = targetX < x - 30 ? -1 : targetX > x + 30 ? 1 : 0;
    if (want == touching) return;
    // The old touch must end before a new one begins, as both sides use the same touch id, 7.
    if (touching != 0) rt->dispatchTouch({engine::TouchPhase::ended, 7, 0, 1300, 0, 1300});
    if (want != 0) {
      double at = want < 0 ? 200 : 880;
      rt->dispatchTouch({engine::TouchPhase::began, 7, at, 1300, at, 1300});
    }
    touching = want;
  }
  std::optional<double> nearestFoe() {
    // A visible boss takes precedence over any enemy, however near.
    if (world().boss->visible) return world().boss->character->x();
    std::optional<double> best;
    for (auto& e : world().enemies->list) {
      double x = e->thinkerX();
      // Enemies beyond the sides of the screen are not chased. If nobody is left the result is
      // empty, and play() leaves the finger as it was.
      if (x < 0 || x > game->cw) continue;
      if (!best || std::abs(x - player().character->x()) < std::abs(*best - player().character->x())) best = x;
    }
    return best;
  }
  void answerQuestions() {
    if (auto yes = engine::findNamed("yesButton")) {
      auto b = yes->contentBounds();
      rt->dispatchTap({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
    }
  }
  void play(int maxFrames, const std::function<void()>& eachFrame = {}) {
    // Ends at the hub or when the frames run out, so callers must check the stage afterwards. The
    // limit of 60 * 60 * 6 frames they pass is six minutes of play.
    for (int i = 0; i < maxFrames && game->stage() != Stage::panel; ++i) {
      if (game->stage() == Stage::fight) {
        auto& shoot = player().skillSet->skill(16);
        if (!shoot.active && shoot.cooldownLeft <= 0) shoot.cast();
        if (auto x = nearestFoe()) steerTowards(*x);
        if (eachFrame) eachFrame();
      }
      if (game->stage() == Stage::adshow) answerQuestions();
      frames(1);
      // Noted after the frame, so a stage that comes and goes within a single frame is not
      // recorded.
      if (stages.empty() || stages.back() != game->stage()) stages.push_back(game->stage());
    }
  }
  void startLevelOne() {
    // A seasoned player, so the run is short: level 30 makes the damage and health of a veteran.
    game->data.curLevel = 30;
    // The level is held in the saved data and in the abilities, and both are set before the player
    // is spawned.
    player().abilities->curLevel = 30;
    game->level = 1;
    game->wave = 1;
    game->over = false;
    game->waveSpawnDelay = 2500;
    world().spawnPlayer();
    putStage(Stage::wavespawn);
  }
};

}  // namespace

TEST_F(LevelRun, FromTheFirstWaveThroughTheBossToTheNextLevel) {
  startLevelOne();
  play(60 * 60 * 6);
  ASSERT_EQ(game->stage(), Stage::panel) << "stages: " << ::testing::PrintToString(stages);
  EXPECT_EQ(game->level, 2);
  EXPECT_TRUE(game->data.level(1).passed);
  EXPECT_TRUE(game->data.level(2).active);
  for (int w = 1; w <= 5; ++w) EXPECT_TRUE(game->data.level(1).wave(w).passed) << w;
  EXPECT_GT(game->data.korvelCoin, 0);
  // The boss fight came after the waves, and the walk to the next level after it.
  auto at = [&](Stage s) { return std::find(stages.begin(), stages.end(), s) - stages.begin(); };
  EXPECT_LT(at(Stage::bossspawn), at(Stage::levelpass));
  EXPECT_LT(at(Stage::levelpass), at(Stage::gotonext));
}

TEST_F(LevelRun, WithSpellsInTheSlots) {
  auto& skills = *player().skillSet;
  for (int id : {9, 10, 11, 12, 13, 14, 15}) skills.skill(id).level = 3;
  // Slots are numbered from 1 here, while the selected array read below starts at 0.
  skills.setSlot(1, 10);
  skills.setSlot(2, 11);
  skills.setSlot(3, 15);
  int casts = 0;
  startLevelOne();
  play(60 * 60 * 6, [&] {
    for (int slot = 0; slot < 3; ++slot) {
      auto* spell = skills.selected[size_t(slot)];
      // The test makes the checks itself before casting: slot filled, spell idle, cooldown over
      // and enough energy. Energy is read afresh for each slot, since an earlier cast in the same
      // frame may have used some.
      if (spell && !spell->active && spell->cooldownLeft <= 0 && player().abilities->curEnergy >= spell->castCost) {
        spell->cast();
        ++casts;
      }
    }
  });
  ASSERT_EQ(game->stage(), Stage::panel) << "stages: " << ::testing::PrintToString(stages);
  EXPECT_EQ(game->level, 2);
  EXPECT_GE(casts, 3);
}
