#include <gtest/gtest.h>

#include <cmath>

#include "game/fight_fixture.h"
#include "modules/combat/skills.h"

namespace {

class HudTest : public FightFixture {
 protected:
  kz::Hud& hud() { return *player().hud; }
  kz::Mortality& life() { return *player().mortality; }
  kz::Abilities& stats() { return *player().abilities; }

  static double centreX(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    return (b.xMin + b.xMax) / 2;
  }
  static double centreY(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    return (b.yMin + b.yMax) / 2;
  }
  int shownDots() {
    int n = 0;
    for (auto& dot : hud().xp) n += dot->isVisible;
    return n;
  }
  bool tapDisc(const kz::Hud& target) {
    auto& disc = *target.level;
    return rt->dispatchTap({centreX(disc), centreY(disc)});
  }
};

// The bars before the first update ("\?" keeps "??/" from reading as a trigraph).
constexpr const char* kUnknownVital = "??\?/???";

// A bar is 330 (or 400) long plus its slanted end; the slant never shrinks.
constexpr double kHealthSlant = 40, kHealthRun = 330;

TEST_F(HudTest, TextsAreUnknownUntilTheFirstUpdate) {
  EXPECT_EQ(hud().levelText->text(), "?");
  EXPECT_EQ(hud().upText->text(), "?");
  for (auto* text : {&hud().healthText, &hud().shieldText, &hud().energyText})
    EXPECT_EQ((*text)->text(), kUnknownVital);
  hud().update();
  EXPECT_EQ(hud().levelText->text(), "1");
  EXPECT_EQ(hud().healthText->text(), "100/100");
  EXPECT_EQ(hud().energyText->text(), "100/100");
}

TEST_F(HudTest, TrailingBarClosesInOverThirtyUpdatesAfterAThirtyPercentHit) {
  hud().update();
  EXPECT_DOUBLE_EQ(hud().lastHealth->width(), hud().health->width()) << "hidden under the health bar at full health";
  life().takeDamage(30);
  double previous = hud().lastHealth->width();
  for (int update = 1; update <= 30; ++update) {
    hud().update();
    double width = hud().lastHealth->width();
    EXPECT_LT(width, previous) << "update " << update;
    if (update < 30) {
      EXPECT_GT(width, hud().health->width()) << "update " << update;
    }
    previous = width;
  }
  EXPECT_DOUBLE_EQ(hud().lastHealth->width(), hud().health->width());
  EXPECT_DOUBLE_EQ(hud().health->width(), 0.7 * kHealthRun + kHealthSlant);
  hud().update();
  EXPECT_DOUBLE_EQ(life().lastHealth, 70) << "the red bar never passes the green one";
}

TEST_F(HudTest, TrailingBarStopsAtTheHealthWhenTheStepOvershoots) {
  life().maxHealth = 12500;
  life().curHealth = 12480;
  life().lastHealth = 12500;
  hud().update();
  EXPECT_DOUBLE_EQ(life().lastHealth, 12480);
}

TEST_F(HudTest, BarsKeepASliverWhenEmptyAndTheirLeftEnd) {
  hud().update();
  double left = hud().health->contentBounds().xMin;
  life().curHealth = 0;
  hud().update();
  EXPECT_DOUBLE_EQ(hud().health->width(), 0.01 * kHealthRun + kHealthSlant);
  EXPECT_DOUBLE_EQ(hud().health->contentBounds().xMin, left);
  stats().maxShield = 0;  // nothing to fill against
  hud().update();
  EXPECT_DOUBLE_EQ(hud().shield->width(), 0.01 * 330 + 20);
  hud().updateEnergy(-3);
  EXPECT_DOUBLE_EQ(hud().energy->width(), 0.01 * 400 + 20);
  hud().updateEnergy(NAN);
  EXPECT_DOUBLE_EQ(hud().energy->width(), 0.01 * 400 + 20);
}

TEST_F(HudTest, BarTextsUseTheCompactFormatAndEnergyPlainDigits) {
  struct Case {
    double value, max;
    const char* compact;
    const char* plain;
  };
  for (const Case& c :
       {Case{1234567, 2000000, "1.2m/2m", "1234567/2000000"}, Case{120000, 120000, "120k/120k", "120000/120000"},
        Case{99999, 99999, "99999/99999", "99999/99999"}, Case{12.2, 100, "13/100", "13/100"}}) {  // rounded up
    life().maxHealth = c.max;
    life().curHealth = life().lastHealth = c.value;
    stats().maxShield = c.max;
    stats().curShield = c.value;
    stats().maxEnergy = c.max;
    stats().curEnergy = c.value;
    hud().update();
    EXPECT_EQ(hud().healthText->text(), c.compact);
    EXPECT_EQ(hud().shieldText->text(), c.compact);
    EXPECT_EQ(hud().energyText->text(), c.plain);
  }
}

TEST_F(HudTest, RingShowsTheLevelsProgressFromTheBottomClockwise) {
  struct Case {
    int level;
    double xp;
    int dots;
  };
  // Level 1 runs from 0 to 2 experience; level 75 grows past its width.
  for (const Case& c : {Case{1, 1, 180}, Case{1, 2, 360}, Case{1, 0, 0}, Case{1, 0.01, 2}, Case{75, 1e12, 360}}) {
    stats().curLevel = c.level;
    stats().curXP = c.xp;
    hud().update();
    EXPECT_EQ(shownDots(), c.dots) << "xp " << c.xp;
    for (int i = 0; i < c.dots; ++i) ASSERT_TRUE(hud().xp[size_t(i)]->isVisible) << "dot " << i + 1;
  }
  // Dot 1 is just past the bottom of the ring, dot 90 on its left, going clockwise on screen.
  auto& disc = *hud().level;
  EXPECT_NEAR(centreX(*hud().xp[89]), centreX(disc) - 75, 1e-6);
  EXPECT_NEAR(centreY(*hud().xp[179]), centreY(disc) - 75, 1e-6);
  EXPECT_LT(centreX(*hud().xp[0]), centreX(disc));
  EXPECT_GT(centreY(*hud().xp[0]), centreY(disc) + 74);
}

TEST_F(HudTest, UpgradeMarkerTurnsGreenWhenPointsPayForAStep) {
  hud().update();
  EXPECT_TRUE(hud().up->isVisible);
  EXPECT_EQ(hud().up->fill, engine::kWhite) << "a new save has no points";
  EXPECT_EQ(hud().upText->text(), "0");
  stats().upgradePoints = 1;
  hud().update();
  EXPECT_EQ(hud().up->fill, (engine::Color{0.75f, 1, 0.75f, 1}));
  EXPECT_EQ(hud().upText->text(), "1");
}

TEST_F(HudTest, LevelDiscOpensTheProfileOnlyForThePlayerInAFight) {
  world().spawnPlayer();
  game->wave = 6;
  putStage(Stage::fight);
  frames(1);  // the spawned player shows
  TestFighter& boss = addFighter(540, 400);
  struct Case {
    bool playersDisc;
    Stage stage, after;
  };
  for (const Case& c : {Case{true, Stage::fight, Stage::paneltoprofile}, Case{true, Stage::adshow, Stage::adshow},
                        Case{true, Stage::die, Stage::die}, Case{false, Stage::fight, Stage::fight}}) {
    putStage(c.stage);
    EXPECT_TRUE(tapDisc(c.playersDisc ? hud() : *boss.hud)) << "the disc swallows the tap";
    EXPECT_EQ(game->stage(), c.after);
  }
}

TEST_F(HudTest, BossHudIsTurnedToTheTopWithUprightTexts) {
  TestFighter& boss = addFighter(540, 400);
  auto& turned = *boss.hud;
  turned.update();
  hud().update();
  EXPECT_NEAR(centreX(*turned.level), game->cw - centreX(*hud().level), 1e-6);
  EXPECT_NEAR(centreY(*turned.level), game->ch - centreY(*hud().level), 1e-6);
  EXPECT_LT(centreY(*turned.level), game->cy);
  for (auto* text : {&turned.levelText, &turned.healthText, &turned.shieldText, &turned.energyText})
    EXPECT_DOUBLE_EQ(std::fmod(turned.group->rotation + (*text)->rotation, 360), 0);
  EXPECT_FALSE(turned.up->isVisible) << "without skills there is no marker";
  EXPECT_FALSE(turned.upText->isVisible);
  EXPECT_NE(turned.level->name, hud().level->name) << "a script's tap by name must reach the player's disc";
}

TEST_F(HudTest, FitsAboveTheSpellButtonsInsideTheScreen) {
  hud().update();
  player().skills()->update(0);  // places the spell buttons
  auto button = player().skills()->skill(16).background->contentBounds();
  // The panel behind the bars, and the lowest and the leftmost dot of the ring.
  std::vector<std::shared_ptr<engine::DisplayObject>> parts{hud().background, hud().xp[0], hud().xp[89]};
  for (auto& part : parts) {
    auto b = part->contentBounds();
    EXPECT_GE(b.xMin, 0);
    EXPECT_LE(b.xMax, game->cw);
    EXPECT_LE(b.yMax, game->ch);
    EXPECT_TRUE(b.yMax <= button.yMin || b.xMax <= button.xMin) << "the HUD runs into the spell buttons";
  }
}

}  // namespace
