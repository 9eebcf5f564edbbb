/*
 * Checks the player's skill set through a full game fixture: upgrading, info texts, casting,
 * cooldowns and on-screen buttons. Upgrades are paid from the upgradePoints in abilities and
 * mirrored in the save data, while refusals are read back from the notice text on screen. Tests
 * that cast in a fight or look at buttons first spawn the player, enter the fight stage and run a
 * frame.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/skills.h"
#include "modules/combat/touchmovement.h"

namespace {
struct SkillsTest : GameFixture {
  kz::Skills& skills() { return *player().skillSet; }
  kz::Abilities& a() { return *player().abilities; }
  // Gives an empty string when no notice node exists, so a missing notice fails the comparison
  // instead of dereferencing null.
  std::string lastNotice() {
    auto text = engine::findNamed("noticeText");
    return text ? static_cast<engine::Text&>(*text).text() : "";
  }
};
}  // namespace

TEST_F(SkillsTest, UpgradeCosts) {
  struct Case {
    int id, level, cost;
  };
  // Most rows cost level + 1, so 4 gives 5. Skill 8 jumps from 1 to 8, and skill 16 has nothing
  // left to buy.
  for (Case c : {Case{1, 0, 1}, {1, 4, 5}, {7, 2, 3}, {8, 0, 1}, {8, 1, 8}, {9, 5, 6}, {15, 0, 1}, {16, 1, 0}}) {
    skills().skill(c.id).level = c.level;
    EXPECT_EQ(skills().skill(c.id).upgradeCost(), c.cost) << c.id << " at " << c.level;
  }
}

TEST_F(SkillsTest, AnyUpgrade) {
  EXPECT_FALSE(skills().anyUpgrade(0));
  EXPECT_TRUE(skills().anyUpgrade(1));
}

TEST_F(SkillsTest, RefusedUpgradesChangeNothing) {
  a().upgradePoints = 10;
  skills().skill(2).upgrade();  // needs damage first
  EXPECT_EQ(skills().skill(2).level, 0);
  EXPECT_EQ(lastNotice(), "Not available to upgrade!");
  // Writing the level directly meets the requirement without spending points.
  skills().skill(1).level = 1;
  a().upgradePoints = 1;
  skills().skill(2).upgrade();  // 1 point is enough for level 1
  EXPECT_EQ(skills().skill(2).level, 1);
  EXPECT_EQ(a().upgradePoints, 0);
  EXPECT_EQ(game->data.skill(2).level, 1);
  skills().skill(2).upgrade();  // 2 points needed, none left
  EXPECT_EQ(skills().skill(2).level, 1);
  EXPECT_EQ(lastNotice(), "Not enough upgrade point!");
}

TEST_F(SkillsTest, EvolvingASpellAtItsTop) {
  auto& heal = skills().skill(9);
  // Level 5 is the top, so the next purchase evolves the spell for 5 + 1 = 6 points; 5 points must
  // be refused.
  heal.level = 5;
  a().upgradePoints = 5;
  heal.upgrade();
  EXPECT_FALSE(heal.evolved);
  a().upgradePoints = 6;
  heal.upgrade();
  EXPECT_TRUE(heal.evolved);
  EXPECT_TRUE(game->data.skill(9).evolved);
  EXPECT_EQ(a().upgradePoints, 0);
  auto& shooter = skills().skill(16);
  a().upgradePoints = 3;
  shooter.upgrade();  // already evolved: nothing happens
  EXPECT_EQ(a().upgradePoints, 3);
}

TEST_F(SkillsTest, PassiveInfoTexts) {
  EXPECT_EQ(skills().skill(2).infoText(), "Increases maximum shield by 12% and shield regen by 10%.");
  // From level 0 to 2 the shield figure quadruples while the regen figure only doubles.
  skills().skill(2).level = 2;
  EXPECT_EQ(skills().skill(2).infoText(), "Increases maximum shield by 48% and shield regen by 20%.");
  EXPECT_EQ(skills().skill(16).infoText(),
            "After cast shoots 4 shootballs, every 1 seconds shoots a shootball and deals 32-39 damage.");
}

TEST_F(SkillsTest, ShootballerSwitchAndCooldown) {
  world().spawnPlayer();
  putStage(Stage::fight);
  frames(1);
  auto& s = skills().skill(16);
  a().curEnergy = 5;
  s.cast();
  EXPECT_FALSE(s.active);  // short of energy
  a().curEnergy = 50;
  s.cast();
  EXPECT_TRUE(s.active);
  s.cast();  // off again: free, with a 3 s cooldown
  EXPECT_FALSE(s.active);
  EXPECT_DOUBLE_EQ(s.cooldownLeft, 3000);
  // Only the one successful cast was paid for: 50 - 10 = 40.
  EXPECT_DOUBLE_EQ(a().curEnergy, 40);
  s.cast();
  EXPECT_FALSE(s.active);  // cooling down
  // 30 frames at 60 a second take 500 ms, leaving 2500 of the 3000 ms.
  frames(30);
  EXPECT_TRUE(s.cd->isVisible);
  EXPECT_EQ(s.cdText->text(), "2.5");
  EXPECT_EQ(s.background->fill, (engine::Color{1, 0, 0, 1}));
  putStage(Stage::panel);
  double frozen = s.cooldownLeft;
  frames(30);
  EXPECT_DOUBLE_EQ(s.cooldownLeft, frozen);  // cooldowns stand still outside a fight
}

TEST_F(SkillsTest, ButtonsOfANewSave) {
  world().spawnPlayer();
  putStage(Stage::fight);
  frames(1);
  EXPECT_TRUE(skills().skill(16).hud->isVisible);
  for (int id = 9; id <= 15; ++id) EXPECT_FALSE(skills().skill(id).hud->isVisible) << id;
  // Slots count from 1, so slot 2 is stored at index 1 of selectedSkills.
  skills().setSlot(2, 10);
  frames(1);
  EXPECT_TRUE(skills().skill(10).hud->isVisible);
  EXPECT_DOUBLE_EQ(skills().skill(10).hud->x, 295);
  EXPECT_EQ(game->data.selectedSkills[1], 10);
}

TEST_F(SkillsTest, TouchOnTheButtonCastsAndGoesOn) {
  world().spawnPlayer();
  putStage(Stage::fight);
  frames(1);
  // Aiming at the middle of the icon's real bounds keeps the test independent of the button
  // layout.
  auto b = skills().skill(16).imageIcon->contentBounds();
  double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  rt->dispatchTouch({engine::TouchPhase::began, 4, x, y, x, y});
  EXPECT_TRUE(skills().skill(16).active);
  EXPECT_EQ(player().touchMovement->touchIDs.size(), 1u);  // not consumed: the touch band sees it too
}

TEST_F(SkillsTest, ResetEndsEverySpell) {
  auto& s = skills().skill(16);
  s.active = true;
  s.cooldownLeft = 1200;
  // Unlike switching off with a cast, a reset leaves no cooldown behind.
  skills().resetSpells();
  EXPECT_FALSE(s.active);
  EXPECT_DOUBLE_EQ(s.cooldownLeft, 0);
}
