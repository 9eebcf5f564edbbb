#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/mortality.h"
#include "modules/panels/panel.h"
#include "modules/panels/profilepanel.h"
#include "modules/combat/skills.h"
#include "modules/panels/skillspanel.h"

namespace {

// The profile sheet of a shown hub.
class ProfilePanelTest : public ShownHubFixture {
 protected:
  kz::ProfilePanel& profile() { return *hub().profilePanel; }
  void openFromHub() {
    tap("profileButton");
    frames(24);  // the press, then the fade-in
  }
};

TEST_F(ProfilePanelTest, StatsShowTheirPlaceholdersUntilTheFirstUpdate) {
  // "\?" keeps "??-" and "??/" from reading as trigraphs.
  const char* placeholders[8] = {"?", "?\?\?-?\?\?", "?\?\?/?\?\?", "?\?\?/?\?\?", "?\?\? (?\?\?%)", "???%", "?\?\?/s", "?\?\?/s"};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(profile().stats[i].value->text(), placeholders[i]) << i;
}

TEST_F(ProfilePanelTest, StatsReadTheFightersNumbers) {
  openFromHub();
  struct Case {
    double avgDamage, curHealth, bodyArmor, critChance, doubleStrike, moveSpeed, shooterSpeed;
    std::array<std::string, 8> lines;
  };
  for (const Case& c :
       {Case{30, 100, 25, 25, 0, 75, 1, {"1/75 (0%)", "27-33", "100/100", "100/100", "25 (5%)", "25%|0%", "75/s", "1/s"}},
        Case{41.5, 57.2, 30.5, 26.5, 10, 82.125, 1.234,
             {"1/75 (0%)", "38-46", "58/100", "100/100", "31 (6%)", "27%|10%", "82.13/s", "1.24/s"}}}) {
    SCOPED_TRACE(c.avgDamage);
    kz::Abilities& a = *player().abilities;
    a.curLevel = 1;
    a.curXP = 0;
    a.avgDamage = c.avgDamage;
    player().mortality->curHealth = c.curHealth;
    player().mortality->maxHealth = 100;
    a.curShield = a.maxShield = 100;
    a.bodyArmor = c.bodyArmor;
    a.critChance = c.critChance;
    a.doubleStrikeChance = c.doubleStrike;
    a.moveSpeed = c.moveSpeed;
    a.shooterSpeed = c.shooterSpeed;
    frames(1);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(profile().stats[i].value->text(), c.lines[i]) << "line " << i;
  }
}

TEST_F(ProfilePanelTest, TheProfileButtonRecomputesTheStatsAndHidesTheBar) {
  player().abilities->avgDamage = 1;  // stale
  openFromHub();
  EXPECT_GT(player().abilities->avgDamage, 1);
  EXPECT_TRUE(profile().isOpen());
  EXPECT_FALSE(hub().bar->isVisible);
}

TEST_F(ProfilePanelTest, ClosingReturnsToTheFightOnlyWhenOpenedFromIt) {
  struct Case {
    bool fromFight;
    Stage stage;
  };
  for (const Case& c : {Case{false, Stage::panel}, Case{true, Stage::fight}}) {
    SCOPED_TRACE(c.fromFight ? "from the fight" : "from the hub");
    if (c.fromFight) {
      putStage(Stage::paneltoprofile);
      frames(1);
      EXPECT_EQ(game->stage(), Stage::panel);
      frames(16);
    } else {
      openFromHub();
    }
    EXPECT_EQ(hub().profilePanel->continue_, c.fromFight);
    ASSERT_TRUE(hub().profilePanel->isOpen());
    tap("profileClose");
    frames(7);
    EXPECT_EQ(game->stage(), c.stage);
    if (world().panel) {
      EXPECT_FALSE(world().panel->profilePanel->continue_);
    }
    putStage(Stage::panel);
    frames(20);
  }
}

TEST_F(ProfilePanelTest, TheSkillsSheetOverTheProfileKeepsItOpen) {
  openFromHub();
  tap("skillsButton");
  frames(24);
  ASSERT_TRUE(hub().skillsPanel->isOpen());
  auto close = profile().close->contentBounds();
  rt->dispatchTap({close.xMin + 10, close.yMax - 10});
  frames(7);
  EXPECT_TRUE(profile().isOpen());
}

TEST_F(ProfilePanelTest, ANewSaveShowsTheShootballerAndThreeEmptySlots) {
  openFromHub();
  for (const char* name : {"activeSpell0", "activeSpell1", "activeSpell2", "activeSpell3"}) EXPECT_TRUE(shown(name)) << name;
  for (int id = 9; id <= 16; ++id) EXPECT_FALSE(shown("spellIcon" + std::to_string(id))) << id;
}

TEST_F(ProfilePanelTest, ASlottedSpellShowsItsIconAtItsSlotsPlace) {
  openFromHub();
  struct Case {
    bool evolved;
    std::string shownIcon, hiddenIcon;
  };
  for (const Case& c : {Case{false, "spellIcon11", "spellEvolvedIcon11"}, Case{true, "spellEvolvedIcon11", "spellIcon11"}}) {
    SCOPED_TRACE(c.evolved);
    skill(11).level = 5;
    skill(11).evolved = c.evolved;
    player().skillSet->setSlot(2, 11);
    frames(1);
    auto icon = engine::findNamed(c.shownIcon);
    ASSERT_TRUE(icon);
    EXPECT_DOUBLE_EQ(icon->x, profile().placeX(2));
    EXPECT_DOUBLE_EQ(icon->x, engine::findNamed("activeSpell2")->x) << "over the empty image of slot 2";
    EXPECT_FALSE(shown(c.hiddenIcon));
  }
}

TEST_F(ProfilePanelTest, AFilledSlotShowsTheSpellAndAnEmptyOneOpensTheSpellsPage) {
  openFromHub();
  skill(9).level = 1;
  player().skillSet->setSlot(1, 9);
  frames(1);
  tap("activeSpell1");  // covered by heal's icon
  frames(7);
  EXPECT_TRUE(profile().info(9).shown());
  EXPECT_EQ(profile().info(9).text->text(), skill(9).infoText());
  tap("spellInfo9Close");
  frames(7);
  tap("activeSpell2");
  frames(7);
  kz::SkillsPanel& skills = *hub().skillsPanel;
  EXPECT_TRUE(skills.showing);
  EXPECT_EQ(skills.panel.pos, "right");
  EXPECT_DOUBLE_EQ(skills.panel.group->x, -1620);
}

TEST_F(ProfilePanelTest, TheShootballersIconShowsItsInfo) {
  openFromHub();
  tap("activeSpell0");
  frames(7);
  EXPECT_TRUE(profile().info(16).shown());
}

TEST_F(ProfilePanelTest, RecreateImageShowsTheChosenCharacter) {
  player().bodyIcon = "images/Characters/Icon/char_05.png";
  profile().recreateImage();
  auto fresh = engine::newImage(*world().group, player().bodyIcon);
  EXPECT_EQ(profile().characterIcon->bitmap, fresh->bitmap);
  fresh->removeSelf();
}

}  // namespace
