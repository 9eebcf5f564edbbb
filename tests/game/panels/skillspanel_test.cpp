/*
 * Drives the skills sheet with made-up touches and frame steps, then checks its display objects
 * against the player and the game's record. The sheet is one wide tree with two pages side by
 * side: skills 1 to 8 with the tree at x -540, spells 9 to 16 at -1620. A test opens the sheet,
 * changes state by a tap or a direct write, and runs frames before it reads the texts and alphas
 * the sheet updates. A frame is a 60th of a second, so frame counts stand for the sheet's delays:
 * 8 frames are 133 ms, past a 100 ms slide.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/panels/panel.h"
#include "modules/panels/profilepanel.h"
#include "modules/combat/skills.h"
#include "modules/panels/skillspanel.h"

namespace {

// The skills sheet of a shown hub.
class SkillsPanelTest : public ShownHubFixture {
 protected:
  kz::SkillsPanel& sheet() { return *hub().skillsPanel; }
  engine::DisplayObject& tree() { return *sheet().panel.group; }
  void open() {
    sheet().show();
    frames(16);  // past the fade-in
  }
  // A drag across the tree's empty middle, from x to x + dx.
  void drag(double dx) {
    const double x = 600, y = game->cy + 40;
    rt->dispatchTouch({engine::TouchPhase::began, 0, x, y, x, y});
    // The first move stops half way, so the finger is seen travelling before it lifts. With dx 0
    // the same four events make a touch that goes nowhere.
    rt->dispatchTouch({engine::TouchPhase::moved, 0, x + dx / 2, y, x, y});
    rt->dispatchTouch({engine::TouchPhase::moved, 0, x + dx, y, x, y});
    rt->dispatchTouch({engine::TouchPhase::ended, 0, x + dx, y, x, y});
  }
  // Returned by value, so each call is a new snapshot of the player's slots. Index 0 is the slot
  // tapped as spellSlot1, and null means an empty slot.
  std::array<kz::SkillRecord*, 3> slots() { return player().skillSet->selected; }
};

// Compares red, green and blue within a thousandth, enough to absorb float rounding; alpha is left
// out.
bool sameColour(const engine::Color& a, float r, float g, float b) {
  return std::abs(a.r - r) < 1e-3 && std::abs(a.g - g) < 1e-3 && std::abs(a.b - b) < 1e-3;
}

TEST_F(SkillsPanelTest, PointsLineIsDarkRedWithoutPointsAndDarkGreenWithThem) {
  open();
  player().abilities->upgradePoints = 0;
  frames(1);
  EXPECT_EQ(sheet().pointsText->text(), "Upgrade Points: 0");
  EXPECT_TRUE(sameColour(sheet().pointsText->fill, 0.6f, 0, 0));
  // Written straight into the abilities with no word to the sheet, which has to pick up the new
  // count and colour in its next frame.
  player().abilities->upgradePoints = 4;  // a level-up
  frames(1);
  EXPECT_EQ(sheet().pointsText->text(), "Upgrade Points: 4");
  EXPECT_TRUE(sameColour(sheet().pointsText->fill, 0, 0.6f, 0));
}

TEST_F(SkillsPanelTest, ADragTurnsThePageOnlyWhenLongerThan100Units) {
  open();
  struct Case {
    bool fromSpells;
    double dx;
    std::string pos;
  };
  // 80 units fall short of the threshold and 120 pass it, in both directions. The last two cases
  // drag outward from an end page, where there is no further page, so even 120 units must leave
  // the sheet where it is.
  for (const Case& c : {Case{false, -80, "left"}, Case{false, -120, "right"}, Case{true, 80, "right"},
                        Case{true, 120, "left"}, Case{false, 120, "left"}, Case{true, -120, "right"}}) {
    SCOPED_TRACE(std::to_string(c.dx) + (c.fromSpells ? " from the spells page" : " from the skills page"));
    if (c.fromSpells) {
      sheet().showSpells();
    } else {
      // The case before may have ended on the spells page, so the sheet is slid back and the slide
      // run out before the drag begins.
      sheet().slidePage("left");
      frames(8);
    }
    drag(c.dx);
    frames(8);  // past the 100 ms slide
    EXPECT_EQ(sheet().panel.pos, c.pos);
    // An exact match: the slide has to land on the page's own x, not merely near it.
    EXPECT_DOUBLE_EQ(tree().x, c.pos == "left" ? -540 : -1620);
    EXPECT_EQ(sheet().title->text(), c.pos == "left" ? "SKILLS" : "SPELLS");
  }
}

TEST_F(SkillsPanelTest, WhileTheTutorialArrowShowsOnlyThePageArrowsTurnThePage) {
  open();
  // From here on the sheet has to ignore drags, though this test's drags of 300 units are three
  // times the length that turns a page otherwise.
  world().startArrow(world().arrow1);
  auto expectPage = [this](const std::string& pos) {
    EXPECT_EQ(sheet().panel.pos, pos);
    EXPECT_DOUBLE_EQ(tree().x, pos == "left" ? -540 : -1620);
    EXPECT_EQ(sheet().title->text(), pos == "left" ? "SKILLS" : "SPELLS");
  };
  const double x = 600, y = game->cy + 40;
  rt->dispatchTouch({engine::TouchPhase::began, 0, x, y, x, y});
  rt->dispatchTouch({engine::TouchPhase::moved, 0, x - 300, y, x, y});
  EXPECT_DOUBLE_EQ(tree().x, -540) << "held while the finger moves";
  rt->dispatchTouch({engine::TouchPhase::ended, 0, x - 300, y, x, y});
  frames(8);
  expectPage("left");
  // Each arrow shows the page it names, there and back again.
  for (const std::string pos : {"right", "left", "right"}) {
    SCOPED_TRACE("to the " + pos);
    EXPECT_TRUE(tap(pos == "right" ? "pageRight" : "pageLeft"));
    frames(8);
    expectPage(pos);
  }
  // A rightward drag on the spells page would normally bring the skills back, so this checks the
  // hold from the second page too.
  drag(300);
  frames(8);
  expectPage("right");
}

TEST_F(SkillsPanelTest, ATouchThatStopsASlideLeavesTheTreeOnThePageItsTitleNames) {
  open();
  tap("pageRight");
  // 3 frames are 50 ms of the 100 ms slide, so the touch finds the tree between its two resting
  // places.
  frames(3);  // halfway through the slide
  drag(0);
  frames(8);
  // The page is already named "right" when the touch lands. A touch with no travel must let the
  // tree finish there, or the title and the picture would disagree.
  EXPECT_EQ(sheet().panel.pos, "right");
  EXPECT_DOUBLE_EQ(tree().x, -1620);
}

TEST_F(SkillsPanelTest, NodesSelectOneAtATimeAndTheBackdropDeselects) {
  open();
  tap("skillNode1");
  frames(1);
  EXPECT_EQ(sheet().panel.selected, &sheet().node(1));
  // One frame after the tap only some opacity is asked for, so the check does not depend on how
  // the window fades in.
  EXPECT_GT(sheet().node(1).upgradePanel.group->alpha, 0);
  EXPECT_TRUE(sheet().node(1).infoBadge->isVisible) << "the info badge takes the level badge's place";
  EXPECT_FALSE(sheet().node(1).levelBadge->isVisible);
  tap("skillNode3");  // under skill 1's upgrade window, which takes the tap
  EXPECT_EQ(sheet().panel.selected, &sheet().node(1));
  tap("skillNode7");
  frames(1);
  EXPECT_EQ(sheet().panel.selected, &sheet().node(7));
  // Selecting another node hides the first window within a frame, so two windows never show
  // together here.
  EXPECT_EQ(sheet().node(1).upgradePanel.group->alpha, 0);
  tap("skillNode7");
  frames(1);
  EXPECT_EQ(sheet().panel.selected, nullptr) << "a second tap deselects";
  tap("skillNode2");
  rt->dispatchTap({230, 600});  // the first row's empty cell: the backdrop
  frames(1);
  EXPECT_EQ(sheet().panel.selected, nullptr);
}

TEST_F(SkillsPanelTest, RequirementLinksShowWhatCanBeLearnt) {
  open();
  auto& links = sheet().node(2).links;
  ASSERT_EQ(links.size(), 1u);
  EXPECT_DOUBLE_EQ(links[0]->alpha, 0.2);
  EXPECT_DOUBLE_EQ(links[0]->rotation, 45) << "skill 1 stands above and to the right of skill 2";
  // A link dims at 0.2 until the required skill is learnt; level 1 is already enough to light it
  // fully.
  skill(1).level = 1;
  frames(1);
  EXPECT_DOUBLE_EQ(links[0]->alpha, 1);
  auto& xShoot = sheet().node(8).links;  // needs 5 (above left), 6 (straight above), 7 (above right)
  ASSERT_EQ(xShoot.size(), 3u);
  EXPECT_DOUBLE_EQ(xShoot[0]->rotation, -45);
  EXPECT_DOUBLE_EQ(xShoot[1]->rotation, 0);
  // The link's length follows the distance between the nodes, so the straight one is 60 long while
  // the slanted one to skill 7 is 180.
  EXPECT_DOUBLE_EQ(xShoot[1]->height(), 60);
  EXPECT_DOUBLE_EQ(xShoot[2]->rotation, 45);
  EXPECT_DOUBLE_EQ(xShoot[2]->height(), 180);
}

TEST_F(SkillsPanelTest, TheUpgradeButtonActs100MsAfterItsPress) {
  open();
  player().abilities->upgradePoints = 1;
  tap("skillNode1");
  frames(1);
  auto button = sheet().node(1).upgradePanel.button;
  // Kept from before the press, as the value the button must shrink below and return to.
  const double scale = button->xScale;
  tap("upgradeButton1");
  EXPECT_LT(button->xScale, scale) << "the press shows at once";
  // 5 frames leave the 100 ms delay running and the next 2 bring the total to 117 ms, so the level
  // may change only between these two checks.
  frames(5);  // 83 ms
  EXPECT_EQ(skill(1).level, 0);
  frames(2);
  EXPECT_EQ(skill(1).level, 1);
  EXPECT_EQ(game->data.skill(1).level, 1);
  EXPECT_EQ(game->data.upgradePoint, 0);
  EXPECT_DOUBLE_EQ(button->xScale, scale);
}

TEST_F(SkillsPanelTest, TheUpgradeWindowShowsCostMaxOrEvolved) {
  open();
  struct Case {
    int id, level;
    bool evolved;
    std::string levelLine, costLine;
    std::array<float, 3> colour;
    bool button;
    std::string badge;
    std::array<float, 3> badgeColour;
  };
  const std::array<float, 3> paleYellow{1, 1, 0.5f}, yellow{1, 1, 0}, purple{0.9f, 0, 0.9f};
  const std::array<float, 3> orangeRed{1, 0.3f, 0}, gold{1, 0.7f, 0};
  // Level 5 is the top, but only skill 1 shows MAX there: skill 10 can still evolve, so it keeps a
  // cost and a button until it has. Skill 3 is the plain case, level 2 with the next level costing
  // 3.
  for (const Case& c : {Case{3, 2, false, "LEVEL 2/5", "COST: 3", paleYellow, true, "2", orangeRed},
                        Case{1, 5, false, "LEVEL 5/5", "MAX", yellow, false, "5", gold},
                        Case{10, 5, false, "LEVEL 5/5", "COST: 6", paleYellow, true, "5", gold},
                        Case{10, 5, true, "LEVEL 5/5", "EVOLVED", purple, false, "E", purple}}) {
    SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.level) + (c.evolved ? " evolved" : ""));
    skill(c.id).level = c.level;
    skill(c.id).evolved = c.evolved;
    // Set directly instead of by a tap, so skill 10 needs no page turn: the texts are updated
    // whichever page is in view.
    sheet().panel.selected = &sheet().node(c.id);
    frames(1);
    const auto& u = sheet().node(c.id).upgradePanel;
    EXPECT_EQ(u.levelText->text(), c.levelLine);
    EXPECT_EQ(u.costText->text(), c.costLine);
    EXPECT_TRUE(sameColour(u.costText->fill, c.colour[0], c.colour[1], c.colour[2]));
    EXPECT_TRUE(sameColour(u.levelText->fill, c.colour[0], c.colour[1], c.colour[2]));
    EXPECT_EQ(u.button->isVisible, c.button);
    // Compares two truths: x is 0 exactly when the button is hidden. With a button, any x other
    // than 0 passes.
    EXPECT_EQ(u.costText->x == 0, !c.button) << "left of the button, or centred when there is none";
    // While a node is selected its info badge stands in for the level badge, so the badge is read
    // after deselecting.
    sheet().panel.selected = nullptr;
    frames(1);
    EXPECT_EQ(sheet().node(c.id).levelText->text(), c.badge);
    const auto& fill = sheet().node(c.id).levelCircle->fill;
    EXPECT_TRUE(sameColour(fill, c.badgeColour[0], c.badgeColour[1], c.badgeColour[2]));
  }
}

TEST_F(SkillsPanelTest, EvolvingASpellThroughTheWindowShowsItsEvolvedForm) {
  open();
  skill(10).level = 5;
  // Exactly the price of evolving skill 10, so the points must end at 0.
  player().abilities->upgradePoints = 6;
  sheet().showSpells();
  tap("skillNode10");
  frames(1);
  tap("upgradeButton10");
  frames(8);
  EXPECT_TRUE(skill(10).evolved);
  EXPECT_EQ(player().abilities->upgradePoints, 0);
  EXPECT_EQ(sheet().node(10).upgradePanel.nameText->text(), "TRI LASER");
  EXPECT_TRUE(sheet().node(10).evolvedIcon->isVisible);
  EXPECT_FALSE(shown("upgradeButton10"));
}

TEST_F(SkillsPanelTest, ASpellMovesFromSlotToSlotInThePlayerAndTheRecord) {
  open();
  skill(9).level = 1;
  sheet().showSpells();
  frames(8);
  tap("skillNode9");
  EXPECT_TRUE(tap("spellSlot2"));
  EXPECT_EQ(slots()[1], &skill(9));
  // The second tap moves the spell and does not copy it: slot 2 has to be empty afterwards, since
  // a spell holds one slot at a time.
  EXPECT_TRUE(tap("spellSlot3"));
  EXPECT_EQ(slots()[0], nullptr);
  EXPECT_EQ(slots()[1], nullptr);
  EXPECT_EQ(slots()[2], &skill(9));
  // The record keeps skill ids in slot order with 0 for empty, so skill 9 in the third slot reads
  // 0, 0, 9.
  EXPECT_EQ(game->data.selectedSkills, (std::array<int, 3>{0, 0, 9}));
  frames(1);
  EXPECT_TRUE(sheet().node(9).trayIcon->isVisible);
  EXPECT_DOUBLE_EQ(sheet().node(9).trayIcon->x, sheet().slots[2]->x);
}

TEST_F(SkillsPanelTest, SlotTapsThatCannotBeHonouredChangeNothing) {
  open();
  skill(9).level = 1;
  skill(11).level = 0;
  // setSlot counts slots from 1, so this fills slots()[0]. That gives each case an occupied slot
  // and an empty one to tap.
  player().skillSet->setSlot(1, 9);
  struct Case {
    const char* what;
    int selectedId;  // 0: none
  };
  for (const Case& c : {Case{"nothing selected", 0}, Case{"a passive skill", 1}, Case{"an unlearnt spell", 11},
                        Case{"the shootballer", 16}}) {
    SCOPED_TRACE(c.what);
    sheet().showSpells();
    // The cases share one sheet and one player, and because no case may change the slots, each
    // starts from the same state.
    sheet().panel.selected = c.selectedId ? &sheet().node(c.selectedId) : nullptr;
    frames(1);
    EXPECT_TRUE(tap("spellSlot1")) << "the tap is consumed";
    EXPECT_TRUE(tap("spellSlot2"));
    EXPECT_EQ(slots()[0], &skill(9));
    EXPECT_EQ(slots()[1], nullptr);
    EXPECT_EQ(game->data.selectedSkills, (std::array<int, 3>{9, 0, 0}));
  }
}

TEST_F(SkillsPanelTest, ThePassiveSkillSelectedOnTheFirstPageStaysOutOfTheSlots) {
  open();
  player().abilities->upgradePoints = 0;
  // Learnt, so being passive is the one thing left that keeps it out of a slot.
  skill(1).level = 1;
  tap("skillNode1");
  tap("pageRight");
  frames(8);
  tap("spellSlot1");
  EXPECT_EQ(slots(), (std::array<kz::SkillRecord*, 3>{}));
  EXPECT_EQ(game->data.selectedSkills, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SkillsPanelTest, ASelectedNodesWindowShowsOnlyOverItsOwnPage) {
  open();
  tap("skillNode1");
  frames(1);
  tap("pageRight");
  frames(30);
  EXPECT_EQ(sheet().panel.selected, &sheet().node(1)) << "the selection stays across the turn";
  // The selection outlives the page turn but its window must not, or it would lie over the spells
  // and take their taps.
  EXPECT_EQ(sheet().node(1).upgradePanel.group->alpha, 0);
  tap("skillNode11");  // where skill 1's window stood
  frames(1);
  EXPECT_EQ(sheet().panel.selected, &sheet().node(11));
  EXPECT_GT(sheet().node(11).upgradePanel.group->alpha, 0);
  tap("pageLeft");
  frames(30);
  EXPECT_EQ(sheet().node(11).upgradePanel.group->alpha, 0);
}

TEST_F(SkillsPanelTest, TheTrayComesInWithTheSpellsPage) {
  open();
  frames(1);
  EXPECT_DOUBLE_EQ(sheet().tray->alpha, 0);
  EXPECT_FALSE(shown("spellSlot1")) << "a transparent slot takes no taps";
  sheet().showSpells();
  frames(1);
  EXPECT_DOUBLE_EQ(sheet().tray->alpha, 1);
  // The tray's alpha follows the tree's x: 0 at -540, 1 at -1620, so -1080, 540 of the 1080 units
  // between, gives 0.5.
  tree().x = -1080;  // half way
  frames(1);
  EXPECT_DOUBLE_EQ(sheet().slots[0]->alpha, 0.5);
}

TEST_F(SkillsPanelTest, InfoBadgeShowsTheDescriptionAndItsCloseHidesIt) {
  open();
  tap("skillNode1");
  frames(1);
  tap("infoBadge1");
  frames(1);
  auto& popup = sheet().node(1).infoPanel;
  EXPECT_TRUE(popup.shown());
  EXPECT_EQ(popup.text->text(), skill(1).infoText());
  skill(1).level = 3;
  frames(1);
  EXPECT_EQ(popup.text->text(), skill(1).infoText()) << "kept up to date while shown";
  tap("skillNode2");  // under the popup's dimmer: nothing changes
  EXPECT_EQ(sheet().panel.selected, &sheet().node(1));
  tap("info1Close");
  frames(7);
  EXPECT_FALSE(popup.shown());
}

TEST_F(SkillsPanelTest, EveryUpgradeWindowStaysOnThePaperAndLeavesItsInfoBadgeFree) {
  open();
  player().abilities->upgradePoints = 50;
  const engine::Bounds paper = sheet().popup->contentBounds();
  for (int id = 1; id <= 16; ++id) {
    SCOPED_TRACE("skill " + std::to_string(id));
    // Nodes 9 to 16 are on the second page, so the page turns once, before the first of them is
    // tapped.
    if (id == 9) {
      tap("pageRight");
      frames(8);
    }
    tap("skillNode" + std::to_string(id));
    frames(1);
    const engine::Bounds window = sheet().node(id).upgradePanel.image->contentBounds();
    EXPECT_GE(window.xMin, paper.xMin + 40);
    EXPECT_LE(window.xMax, paper.xMax - 40);
    EXPECT_GE(window.yMin, paper.yMin + 40);
    EXPECT_LE(window.yMax, paper.yMax - 40);
    EXPECT_TRUE(tap("infoBadge" + std::to_string(id)));
    frames(1);
    auto& popup = sheet().node(id).infoPanel;
    // A tap counts as taken whichever object takes it; the open popup proves that the badge was
    // hit and not the window.
    EXPECT_TRUE(popup.shown()) << "the badge took the tap";
    // Closed directly, because the popup's dimmer would swallow the tap that deselects the node.
    popup.hide();
    // A window left open could cover the next node, as skill 1's covers node 3.
    tap("skillNode" + std::to_string(id));  // deselects
    frames(1);
  }
}

TEST_F(SkillsPanelTest, TheTutorialArrowLeadsFromTheProfileButtonToSkill1sUpgrade) {
  world().startArrow(world().arrow1);
  auto& arrow = *world().arrow1.image;
  const double cx = game->cx, cy = game->cy;
  auto expectArrowAt = [&](double x, double baseY) {
    frames(2);
    EXPECT_DOUBLE_EQ(arrow.x, x);
    EXPECT_DOUBLE_EQ(world().arrow1.baseY, baseY);
  };
  {
    SCOPED_TRACE("hub");
    expectArrowAt(cx, cy - 200);
  }
  {
    SCOPED_TRACE("profile");
    hub().profilePanel->show();
    expectArrowAt(cx + 100, cy - 600);
  }
  {
    SCOPED_TRACE("skills");
    sheet().show();
    expectArrowAt(cx, cy - 500);
  }
  {
    SCOPED_TRACE("skill 1 selected");
    sheet().panel.selected = &sheet().node(1);
    expectArrowAt(cx + 160, cy - 175);
  }
  {
    SCOPED_TRACE("skills closed with skill 1 still selected");
    // The steps build on each other: the profile is still open beneath the sheet, so closing the
    // sheet sends the arrow back to the profile's spot. The selection left behind must not hold it
    // at the upgrade button.
    sheet().hide();
    expectArrowAt(cx + 100, cy - 600);
  }
}

}  // namespace

// In either language, every upgrade window's level and cost lines stand
// inside its frame and clear of its button.
TEST_F(SkillsPanelTest, UpgradeLinesKeepInsideTheirWindow) {
  for (const char* lang : {"en", "tr"}) {
    SCOPED_TRACE(lang);
    // The language is set before the stage changes, so the new hub builds its texts in it. hub()
    // and sheet() are asked for again on each use, so they reach the new objects.
    game->setLanguage(lang);
    putStage(Stage::mainmenu);  // a hub built afresh, in the language
    frames(2);
    putStage(Stage::panel);
    frames(20);
    open();
    for (int id = 1; id <= 16; ++id) {
      SCOPED_TRACE("skill " + std::to_string(id));
      if (id == 9) {
        tap("pageRight");
        frames(8);
      }
      tap("skillNode" + std::to_string(id));
      frames(1);
      const auto& u = sheet().node(id).upgradePanel;
      const engine::Bounds window = u.image->contentBounds(), button = u.button->contentBounds();
      for (const auto* line : {u.levelText.get(), u.costText.get()}) {
        // The ink in content units: the window is not scaled or turned.
        const double shift = line->contentBounds().xMin - line->localBounds().xMin;
        // Ink bounds are local to the line, so the shift carries them into content units: with a
        // local left edge of -50 drawn at 490 the shift is 540, and ink starting at -48 stands at
        // 492.
        const engine::Bounds ink = line->inkBounds();
        SCOPED_TRACE(line->text());
        EXPECT_GE(ink.xMin + shift - window.xMin, 25) << "clear of the frame";
        EXPECT_LE(ink.xMax + shift, u.button->isVisible ? button.xMin : window.xMax - 25) << "clear of the button";
      }
      tap("skillNode" + std::to_string(id));  // deselects
      frames(1);
    }
  }
}
