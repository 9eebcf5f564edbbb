/*
 * Plays the player through a real fight on the game fixture: steering by touch, keyboard and tilt,
 * damage, experience, shooting, death, and the walk to the next level. Steering tests feed input
 * and then call touchMovement->update(), because the speed is read from the character's movement
 * only after that. Other tests set fields and call one method directly, or run frames() and record
 * each change of stage. SetUp leaves the player spawned in a running fight, which the individual
 * tests then alter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/combat/mortality.h"
#include "modules/combat/shootballs.h"
#include "modules/combat/skills.h"
#include "modules/combat/touchmovement.h"

namespace {

// A hit of a chosen size that is never critical, so tests can kill the player without depending on
// dice.
struct FixedHit : kz::DamageSource {
  double amount;
  explicit FixedHit(double a) : amount(a) {}
  kz::Damage damageCalc() override { return {amount, false}; }
};

struct PlayerTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    world().spawnPlayer();
    putStage(Stage::fight);
    game->over = false;
    game->wave = 6;  // a fight with no wave to hand over
  }
  double speedX() { return player().character->movement.speedX; }
  void touch(engine::TouchPhase phase, int id, double x, double y) {
    player().touchMovement->onTouch({phase, id, x, y, x, y});
  }
};

}  // namespace

TEST_F(PlayerTest, SpawnPlacesAndRefills) {
  EXPECT_TRUE(player().visible);
  EXPECT_DOUBLE_EQ(player().character->x(), 540);
  EXPECT_DOUBLE_EQ(player().character->y(), 1920 - 400);
  EXPECT_DOUBLE_EQ(player().shootDelay, 1000);
  EXPECT_FALSE(player().skillSet->skill(16).active);
}

TEST_F(PlayerTest, TouchBandCounting) {
  struct Case {
    std::vector<engine::Vec2> touches;
    int direction;
  };
  const double low = 960 + 300;  // inside the band
  const Case cases[] = {
      {{{100, low}, {200, low}, {900, low}}, -1},  // two left, one right
      {{{100, low}, {900, low}}, 0},               // one each
      {{{900, low}}, 1},
      {{{540, low}}, -1},          // the centre line counts as left
      {{{900, 500}}, 0},           // upper half
      {{{900, 1920 - 100}}, 0},    // bottom tenth
      {{{900, 960}}, 0},           // the band's edge is outside
  };
  for (const Case& c : cases) {
    // Touches from the previous case were never ended and would still be counted.
    player().touchMovement->forgetAll();
    int id = 1;
    for (auto p : c.touches) touch(engine::TouchPhase::began, id++, p.x, p.y);
    player().touchMovement->update();
    // Only the side with more touches matters, not by how many: two left against one right gives
    // the same -0.75 as a single touch on the left.
    EXPECT_DOUBLE_EQ(speedX(), c.direction * 0.75) << c.touches.size() << " " << c.touches[0].x << "," << c.touches[0].y;
  }
}

TEST_F(PlayerTest, TouchesMoveAndEnd) {
  touch(engine::TouchPhase::began, 3, 100, 1300);
  // The finger crosses the centre line without lifting, so its side must follow the latest
  // position rather than where it began.
  touch(engine::TouchPhase::moved, 3, 900, 1300);
  player().touchMovement->update();
  EXPECT_GT(speedX(), 0);
  touch(engine::TouchPhase::ended, 3, 900, 1300);
  touch(engine::TouchPhase::moved, 3, 100, 1300);  // no longer tracked
  player().touchMovement->update();
  EXPECT_EQ(speedX(), 0);
}

TEST_F(PlayerTest, KeyboardPressesTheBand) {
  rt->dispatchKey("left", true);
  player().touchMovement->update();
  EXPECT_LT(speedX(), 0);
  rt->dispatchKey("d", true);
  player().touchMovement->update();
  // Left and right held together cancel out, like one touch on each side. Releasing left then lets
  // the other key win.
  EXPECT_EQ(speedX(), 0);
  rt->dispatchKey("left", false);
  player().touchMovement->update();
  EXPECT_GT(speedX(), 0);
}

// Whatever the setting, something steers: tilt only where there is an
// accelerometer to read, the band and the keyboard everywhere else.
TEST_F(PlayerTest, TheBandSteersUnlessTiltCan) {
  struct Case {
    const char* controller;
    bool accelerometer;
    bool bandSteers;
  };
  const Case cases[] = {
      {"touch", true, true}, {"touch", false, true},  {"tilt", true, false},
      {"tilt", false, true}, {"button", false, true}, {"button", true, true},
  };
  for (const Case& c : cases) {
    game->data.controller = c.controller;
    engine::system().setHasAccelerometer(c.accelerometer);
    // Clears the speed the previous case left behind. Where tilt steers, the band does not push
    // left, and an old negative speed would look as if it had.
    player().character->movement.speedX = 0;
    rt->dispatchKey("left", true);
    player().touchMovement->update();
    EXPECT_EQ(speedX() < 0, c.bandSteers) << c.controller << " " << c.accelerometer;
    rt->dispatchKey("left", false);
  }
}

TEST_F(PlayerTest, TiltThresholds) {
  game->data.controller = "tilt";
  struct Case {
    double gx;
    int stage;
  };
  // The neutral zone is not centred on zero: -0.10 and 0.01 are both neutral, while 0.02 already
  // steers right and -0.12 left. The last case also shows that the stage returns to 0 from a tilt.
  for (Case c : {Case{-0.10, 0}, {0.02, 1}, {-0.12, -1}, {0.01, 0}}) {
    player().acceUpdate(c.gx);
    EXPECT_EQ(player().acceStage, c.stage) << c.gx;
    EXPECT_DOUBLE_EQ(speedX(), c.stage * 0.75) << c.gx;
  }
  game->over = true;
  player().acceUpdate(0.5);
  EXPECT_EQ(player().acceStage, 0);  // ignored between fights
}

TEST_F(PlayerTest, ArmourThenShieldThenHealth) {
  player().abilities->bodyArmor = 25;
  player().abilities->curShield = 10;
  player().mortality->curHealth = 100;
  // With 25 armour the hit of 105 comes down to 100; the shield takes 10 of that and health the
  // other 90, leaving 10.
  player().takeDamage(105);
  EXPECT_DOUBLE_EQ(player().abilities->curShield, 0);
  EXPECT_NEAR(player().mortality->curHealth, 10, 1e-9);
  // A hit the shield takes whole still marks the trailing bar.
  player().abilities->curShield = 50;
  player().mortality->lastHealth = 70;
  player().takeDamage(10.5);
  EXPECT_NEAR(player().mortality->curHealth, 10, 1e-9);
  EXPECT_NEAR(player().mortality->lastHealth, 10, 1e-9);
}

TEST_F(PlayerTest, ExperiencePaysAShareInCoin) {
  player().addXP(100);
  // Coin is a twentieth of the experience: 100 * 0.05 = 5. This single gain jumps from level 1
  // past level 2 to 3, which is why the arrow stays hidden.
  EXPECT_DOUBLE_EQ(game->data.korvelCoin, 5);
  EXPECT_DOUBLE_EQ(game->data.curXP, 100);
  EXPECT_EQ(player().abilities->curLevel, 3);
  EXPECT_FALSE(world().arrow1.shown());  // the arrow starts only on reaching level 2
}

TEST_F(PlayerTest, LevelTwoPointsAtTheFirstSkill) {
  player().addXP(2);
  EXPECT_TRUE(world().arrow1.shown());
  // Learning the first skill is what dismisses the arrow, and it takes a frame to notice.
  player().skillSet->skill(1).level = 1;
  frames(1);
  EXPECT_FALSE(world().arrow1.shown());
}

TEST_F(PlayerTest, FiresOnlyWhileTheShootballerIsOn) {
  frames(90);
  // The spawn delay of 1000 has run out by now, so it is the inactive skill 16 that holds the
  // fire.
  EXPECT_TRUE(player().shootballs->list.empty());
  player().abilities->curEnergy = 100;
  player().skillSet->skill(16).cast();
  EXPECT_TRUE(player().skillSet->skill(16).active);
  EXPECT_DOUBLE_EQ(player().abilities->curEnergy, 90);
  EXPECT_EQ(player().bonusShoot, 3);
  frames(70);  // the first second's delay, then a quick burst
  EXPECT_GE(player().shootballs->list.size(), 1u);
}

TEST_F(PlayerTest, VolleySpread) {
  player().abilities->xShoot = 4;
  player().skillSet->skill(16).active = true;
  player().shootDelay = 0;
  player().prepareShoot(16);
  ASSERT_EQ(player().shootballs->list.size(), 4u);
  // Balls stand 24 apart, centred on the player: 504, 528, 552 and 576 around 540.
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(player().shootballs->list[size_t(k)]->image->x, 540 - 36 + 24 * k);
}

TEST_F(PlayerTest, DoubleStrikeOddsAndRage) {
  player().skillSet->skill(16).active = true;
  player().abilities->doubleStrikeChance = 6;
  int quick = 0;
  for (int i = 0; i < 2000; ++i) {
    player().shootDelay = 0;
    // Shots left over from an earlier double strike would also be quick and would inflate the
    // count, so each roll starts without them.
    player().bonusShoot = 0;
    player().prepareShoot(16);
    if (player().shootDelay < 500) ++quick;
  }
  // Over 2000 rolls the standard deviation at 5% is about 0.005, so the tolerance of 0.02 is some
  // four of them.
  EXPECT_NEAR(quick / 2000.0, 0.05, 0.02);
  auto& rage = player().skillSet->skill(15);
  rage.active = true;
  rage.level = 5;
  player().abilities->doubleStrikeChance = 0;
  player().shootDelay = 0;
  player().prepareShoot(16);
  // Rage at level 5 divides the 1000 delay by 1.8, giving about 555.6. The strike chance was set
  // to 0 so that a quick shot cannot replace this delay.
  EXPECT_NEAR(player().shootDelay, 1000 / 1.8, 1e-6);
}

TEST_F(PlayerTest, DeathAskesOnceThenEnds) {
  FixedHit lethal(1e6);
  player().hit(lethal);
  EXPECT_EQ(game->stage(), Stage::adshow);
  ASSERT_TRUE(shown("question"));
  frames(1);
  auto yes = engine::findNamed("yesButton")->contentBounds();
  rt->dispatchTap({(yes.xMin + yes.xMax) / 2, (yes.yMin + yes.yMax) / 2});
  frames(8);
  EXPECT_EQ(game->stage(), Stage::fight);
  // Accepting revives the player at full health in the same fight, and the one question is then
  // used up.
  EXPECT_DOUBLE_EQ(player().mortality->curHealth, player().mortality->maxHealth);
  // The second death ends the fight without a question.
  player().hit(lethal);
  EXPECT_EQ(game->stage(), Stage::die);
  EXPECT_FALSE(shown("question"));
  std::vector<Stage> stages{game->stage()};
  for (int i = 0; i < 200; ++i) {
    frames(1);
    // Stores a stage only when it changes, so the list gives the order of stages whatever each
    // one's length. A stage that began and ended within one frame would not appear.
    if (game->stage() != stages.back()) stages.push_back(game->stage());
  }
  EXPECT_EQ(stages, (std::vector<Stage>{Stage::die, Stage::afterdie, Stage::panel}));
  EXPECT_TRUE(game->over);
  EXPECT_TRUE(player().died);
}

TEST_F(PlayerTest, NoToTheQuestionEndsTheFight) {
  FixedHit lethal(1e6);
  player().hit(lethal);
  frames(1);
  auto no = engine::findNamed("noButton")->contentBounds();
  rt->dispatchTap({(no.xMin + no.xMax) / 2, (no.yMin + no.yMax) / 2});
  frames(8);
  EXPECT_EQ(game->stage(), Stage::die);
}

TEST_F(PlayerTest, WalkToTheNextLevelScrollsTheScenery) {
  game->level = 3;
  // Off centre on purpose, so that the movecenter stage has a distance to cover before the walk.
  player().character->group->x = 300;
  putStage(Stage::afterdie);  // the boss has just been beaten
  std::vector<Stage> stages{game->stage()};
  double rest = world().backgroundRestY();
  double lowest = 0;
  for (int i = 0; i < 2000 && game->stage() != Stage::panel; ++i) {
    frames(1);
    if (game->stage() == Stage::levelpass && world().korvelDelay > 1000) {
      EXPECT_EQ(world().korvel->alpha, 0);
    }
    // Keeps the largest downward offset of the scenery from its resting place, since the final
    // position alone would not show how far it scrolled.
    lowest = std::max(lowest, world().background->y - rest);
    if (game->stage() != stages.back()) stages.push_back(game->stage());
  }
  EXPECT_EQ(stages,
            (std::vector<Stage>{Stage::afterdie, Stage::levelpass, Stage::movecenter, Stage::gotonext, Stage::panel}));
  EXPECT_GE(lowest, 950);
  EXPECT_LT(lowest, 990);
  EXPECT_EQ(game->level, 4);
  EXPECT_EQ(game->wave, 1);
  EXPECT_TRUE(game->over);
  EXPECT_DOUBLE_EQ(player().character->x(), 540);
}

TEST_F(PlayerTest, PauseButtonOnlyInAFight) {
  auto b = world().pauseButton->contentBounds();
  engine::TapEvent tap{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  putStage(Stage::wavespawn);
  rt->dispatchTap(tap);
  // The same tap that pauses a fight must leave the wave banner alone.
  EXPECT_EQ(game->stage(), Stage::wavespawn);
  putStage(Stage::fight);
  rt->dispatchTap(tap);
  EXPECT_EQ(game->stage(), Stage::panel);
  putStage(Stage::fight);
  rt->dispatchKey("escape", true);
  EXPECT_EQ(game->stage(), Stage::panel);
}

TEST_F(PlayerTest, BackgroundFollowsTheLevel) {
  game->level = 12;
  putStage(Stage::wavespawn);
  frames(1);
  EXPECT_EQ(world().background->name, "background1");  // not during the banner
  putStage(Stage::fight);
  frames(1);
  EXPECT_EQ(world().background->name, "background2");
  // The level and its passed record both feed this case: level 12 is marked as passed before the
  // game goes back to level 3.
  game->data.level(12).passed = true;
  game->level = 3;
  frames(1);
  EXPECT_EQ(world().background->name, "background3");
}
