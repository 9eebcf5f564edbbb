/*
 * Checks how the player's level, points and stats are worked out. The tests write experience, rows
 * or skill levels directly and then call checkLevel, updateStats or update, since writing a value
 * alone changes nothing derived from it. Results are read from the abilities, the mortality part
 * and the saved game data.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/mortality.h"
#include "modules/combat/skills.h"

using kz::Abilities;

TEST(Experience, Thresholds) {
  struct Case {
    int level;
    double next, need;
  };
  // nextXP is the total experience for leaving a level, and need is the step from the level
  // before: 162 - 32 = 130 for level 3. The totals here equal 2 × level⁴, which makes 0 for level
  // 0.
  for (Case c : {Case{1, 2, 2}, {2, 32, 30}, {3, 162, 130}, {4, 512, 350}, {10, 20000, 6878}, {74, 59973152, 3176670}}) {
    EXPECT_DOUBLE_EQ(Abilities::nextXP(c.level), c.next) << c.level;
    EXPECT_DOUBLE_EQ(Abilities::nextXP(c.level) - Abilities::nextXP(c.level - 1), c.need) << c.level;
  }
}

struct AbilitiesTest : GameFixture {
  Abilities& a() { return *player().abilities; }
};

TEST_F(AbilitiesTest, StartingStatsOfTheFirstCharacter) {
  EXPECT_DOUBLE_EQ(a().avgDamage, 36);  // 30 × the first shootball's 1.2
  EXPECT_DOUBLE_EQ(player().mortality->maxHealth, 100);
  EXPECT_DOUBLE_EQ(a().maxShield, 100);
  EXPECT_EQ(a().bodyArmorPer(), 5);
  EXPECT_DOUBLE_EQ(a().curEnergy, 100);
}

TEST_F(AbilitiesTest, LevelUpsAndPoints) {
  a().curXP = 1;
  EXPECT_DOUBLE_EQ(a().perXP(), 50);
  // Reaching the threshold exactly is enough, as level 1 ends at 2.
  a().curXP = 2;
  a().checkLevel();
  EXPECT_EQ(a().curLevel, 2);
  EXPECT_EQ(a().upgradePoints, 1);
  // One large gain raises several levels, each with its point.
  a().curXP = 200;
  // 200 lies past 32 and 162 but below 512, so two levels are gained at once and the points go
  // from 1 to 3.
  a().checkLevel();
  EXPECT_EQ(a().curLevel, 4);
  EXPECT_EQ(a().upgradePoints, 3);
  EXPECT_EQ(game->data.curLevel, 4);
  EXPECT_EQ(game->data.upgradePoint, 3);
  // Level-ups refill nothing.
  player().mortality->curHealth = 10;
  // Past the 512 of level 4, so a level-up really happens before the health is checked.
  a().curXP = 600;
  a().checkLevel();
  EXPECT_DOUBLE_EQ(player().mortality->curHealth, 10);
}

TEST_F(AbilitiesTest, NothingAboveTheTopLevel) {
  a().curLevel = 75;
  a().curXP = 1e12;
  a().checkLevel();
  EXPECT_EQ(a().curLevel, 75);
  EXPECT_EQ(a().upgradePoints, 0);
}

TEST_F(AbilitiesTest, RarityTierAndGenderFactors) {
  struct Case {
    int character, shootball;
    double health, shield, damage;
  };
  // Row 12 is a Rare man (×1.75 health), row 42 a Legendary woman (×2.5 shield);
  // shootball 9 is tier III Rare (1.75 + 0.6), 17 tier V Legendary (2.5 + 1).
  for (Case c : {Case{1, 1, 100, 100, 36}, {2, 1, 100, 100, 36}, {13, 9, 175, 100, 70.5}, {42, 17, 100, 250, 105}}) {
    SCOPED_TRACE(c.character);
    // updateStats reads the rows from the game data and starts from the base values, so nothing
    // carries over between cases. For shootball 9 the damage is 30 × (1.75 + 0.6) = 70.5.
    game->data.curCharacter = c.character;
    game->data.curShootball = c.shootball;
    a().updateStats();
    EXPECT_NEAR(player().mortality->maxHealth, c.health, 1e-9);
    EXPECT_NEAR(a().maxShield, c.shield, 1e-9);
    EXPECT_NEAR(a().avgDamage, c.damage, 1e-9);
  }
}

TEST_F(AbilitiesTest, RegenerationTicksOnlyInAFight) {
  putStage(Stage::fight);
  a().curEnergy = 50;
  a().energyRegenDelay = 0;
  // With the delay used up, one tick adds 5 energy and the countdown starts again at its full
  // 2500.
  a().update(16);
  EXPECT_DOUBLE_EQ(a().curEnergy, 55);
  EXPECT_DOUBLE_EQ(a().energyRegenDelay, 2500);
  putStage(Stage::panel);
  // 3000 ms would outlast the whole countdown, so an unchanged delay proves that time outside a
  // fight is not counted.
  a().update(3000);
  EXPECT_DOUBLE_EQ(a().energyRegenDelay, 2500);
  // At its maximum the countdown stands still.
  putStage(Stage::fight);
  a().curShield = a().maxShield;
  double before = a().shieldRegenDelay;
  a().update(100);
  EXPECT_DOUBLE_EQ(a().shieldRegenDelay, before);
}

TEST_F(AbilitiesTest, PassiveSkillsApplyInOrderOnFreshStats) {
  auto& skills = *player().skillSet;
  skills.skill(1).level = 5;
  skills.skill(7).level = 3;
  a().updateStats();
  EXPECT_NEAR(a().avgDamage, 105 * 1.2, 1e-9);  // ×3.5 before the shootball's factor
  EXPECT_DOUBLE_EQ(a().doubleStrikeChance, 18);
  a().updateStats();  // recomputing twice changes nothing
  // Applying the skill to the previous result would give 126 × 3.5 = 441 instead of 126.
  EXPECT_NEAR(a().avgDamage, 105 * 1.2, 1e-9);
}

