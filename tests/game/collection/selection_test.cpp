/*
 * Drives the character panel and the shootball panel with simulated taps, touches and frames, and
 * checks both the cards and the game state behind them. Ownership is written straight into the
 * game data by name, and an open panel takes it up in its next frame. A tap on an owned card
 * changes the current row, the player's looks and stats, and calls onChosen. A check on a card's
 * look after a change therefore runs a frame first, while the choice itself can be read right
 * after the tap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/game_fixture.h"
#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/collection/selectionpanel.h"
#include "modules/combat/mortality.h"

namespace {

// Both selection panels built into a group of their own, as the hub builds
// them, shown and updated every frame.
class SelectionTest : public SheetPairFixture<kz::SelectionPanel> {
 protected:
  int chosen = 0;

  void SetUp() override {
    SheetPairFixture::SetUp();
    // Both panels raise one counter, so an expected 0 rules out a choice from either of them. The
    // base SetUp has to run first because the panels are dereferenced here.
    characters->onChosen = shootballs->onChosen = [this] { ++chosen; };
  }
  void open(kz::SelectionPanel& panel) {
    panel.show();
    frames(16);  // past the fade-in
  }
  void own(const std::string& name) { game->data.characters[name] = true; }
};

TEST_F(SelectionTest, ItemsNotOwnedAreSilhouettesNamedWithQuestionMarks) {
  open(*characters);
  for (int row = 1; row <= 43; ++row) {
    SCOPED_TRACE(row);
    const kz::ItemCard& c = characters->card(row);
    // Rows 1 and 2 count as owned without a call to own().
    bool starter = row <= 2;
    EXPECT_EQ(c.name->text(), starter ? characters->items.name(row) : "???");
    EXPECT_EQ(c.mark->text(), starter ? kz::catalogueOf<kz::CharacterData>(*game->lang).gender(row) : "?");
    EXPECT_EQ(c.image->fill.r, starter ? 1 : 0);
    EXPECT_FALSE(c.corner->text().empty()) << "the rarity label shows either way";
    // Opacity marks the current choice, not ownership: row 2 is owned and yet stays at 0.5.
    EXPECT_EQ(c.group->alpha, row == 1 ? 1 : 0.5);
  }
  EXPECT_EQ(characters->card(43).corner->text(), "LEGENDARY");
  keepShot("characters.png");

  open(*shootballs);
  for (int row = 1; row <= 17; ++row) {
    SCOPED_TRACE(row);
    const kz::ItemCard& c = shootballs->card(row);
    EXPECT_EQ(c.name->text(), row == 1 ? "Sampli" : "???");
    EXPECT_EQ(c.mark->text(), row == 1 ? "I" : "?");
    EXPECT_EQ(c.flame->fill.g, row == 1 ? 1 : 0) << "Sampli's flame is green; silhouettes burn black";
    EXPECT_TRUE(c.flame->isPlaying());
  }
  keepShot("shootballs.png");
  // An ordinary run skips this block, so nothing checked after it may depend on the Turkish panel
  // or the changed language.
  if (std::getenv("KZ_SHOTS_DIR")) {
    game->setLanguage("tr");
    kz::SelectionPanel turkish(*owner, world(), *game, kz::ItemKind::Character);
    turkish.grid->moveTo(turkish.grid->lowest);
    // The fixture's frame updates do not know this local panel, so it needs a listener of its own
    // before open() runs the frames of the fade-in.
    rt->addFrameListener([&turkish](double ms) { turkish.update(ms); }, turkish.group);
    open(turkish);
    keepShot("characters-tr.png");
    turkish.hide();
  }
  // No frame runs between hide() and the check, so hiding itself has to stop the flames.
  shootballs->hide();
  EXPECT_FALSE(shootballs->card(1).flame->isPlaying());
}

TEST_F(SelectionTest, ChoosingAnOwnedCharacterPutsItOnThePlayer) {
  const auto& data = kz::catalogueOf<kz::CharacterData>(*game->lang);
  const int row = 41;  // Legendary and "M": the health grows
  ASSERT_EQ(data.gender(row), "M");
  own(data.name(row));
  open(*characters);
  frames(1);
  // Health and body are read before the tap, because the choice replaces both and the checks below
  // compare against the old ones.
  const double health = player().abilities->health.maxHealth;
  auto oldBody = player().character->body;
  characters->grid->moveTo(characters->grid->lowest);  // the last rows in view
  tap("characterCard" + std::to_string(row));
  EXPECT_EQ(game->data.curCharacter, row);
  EXPECT_EQ(player().bodyImage, "images/Characters/Sprite/" + data.image(row));
  EXPECT_EQ(player().bodyIcon, "images/Characters/Icon/" + data.image(row));
  EXPECT_NE(player().character->body, oldBody) << "the body is rebuilt from the new sheet";
  // The factor for a Legendary "M" is 2.5, so a maximum of 100 becomes 250.
  EXPECT_DOUBLE_EQ(player().abilities->health.maxHealth, health * 2.5);
  EXPECT_EQ(chosen, 1);
  // The opacities move to the new card in the panel's update, not in the tap.
  frames(1);
  EXPECT_EQ(characters->card(row).group->alpha, 1);
  EXPECT_EQ(characters->card(1).group->alpha, 0.5);
  EXPECT_TRUE(characters->isOpen()) << "choosing does not close the panel";
  keepShot("characters-chosen.png");

  // The current card again repeats the choice and changes nothing.
  tap("characterCard" + std::to_string(row));
  EXPECT_EQ(game->data.curCharacter, row);
  // A factor applied on top of the earlier result would give 2.5 × 2.5 = 6.25 times the first
  // health; the stats have to start from the base each time.
  EXPECT_DOUBLE_EQ(player().abilities->health.maxHealth, health * 2.5);
}

TEST_F(SelectionTest, ItemsNotOwnedCannotBeChosen) {
  open(*characters);
  const std::string body = player().bodyImage;
  // Row 7 is neither a starter nor given by own(), so the tap must leave the saved row, the
  // player's body and the panel's selection as they were.
  tap("characterCard7");
  EXPECT_EQ(game->data.curCharacter, 1);
  EXPECT_EQ(player().bodyImage, body);
  EXPECT_EQ(characters->selected, 1);

  characters->hide();
  open(*shootballs);
  tap("shootballCard9");
  EXPECT_EQ(game->data.curShootball, 1);
  EXPECT_EQ(player().ballID, 1);
  EXPECT_EQ(chosen, 0);
}

TEST_F(SelectionTest, ChoosingAnOwnedShootballMakesItThePlayersBall) {
  // Ownership is keyed by the name in the catalogue, while the card, the ball and the icon path go
  // by the row, here 17.
  game->data.shootballs["Flacko"] = true;
  open(*shootballs);
  shootballs->grid->moveTo(shootballs->grid->lowest);
  tap("shootballCard17");
  EXPECT_EQ(game->data.curShootball, 17);
  EXPECT_EQ(player().ballID, 17);
  EXPECT_EQ(player().ballIcon, "images/Shootballs/Shootball_17.png");
  EXPECT_EQ(shootballs->selected, 17);
  EXPECT_EQ(chosen, 1);
}

TEST_F(SelectionTest, AnItemBoughtMeanwhileShowsAsOwnedOnTheNextFrame) {
  open(*characters);
  const std::string name = characters->items.name(12);
  EXPECT_EQ(characters->card(12).name->text(), "???");
  own(name);
  frames(1);
  EXPECT_EQ(characters->card(12).name->text(), name);
  EXPECT_EQ(characters->card(12).image->fill.r, 1);
}

TEST_F(SelectionTest, TheSheetKeepsTapsFromWhatLiesBeneath) {
  int beneath = 0;
  auto below = engine::newRect(*world().group, 540, 100, 1080, 200);
  below->onTap = [&](const engine::TapEvent&) { return ++beneath > 0; };
  // The rectangle is made after the panels, so their group is raised above it; otherwise the
  // rectangle could take the first tap itself and the test would show nothing.
  owner->toFront();
  open(*characters);
  rt->dispatchTap({540, 100});
  EXPECT_EQ(beneath, 0);
  characters->hide();
  // This tap follows hide() without a frame, so a panel has to stop taking taps at once, not at
  // the end of a fade.
  rt->dispatchTap({540, 100});
  EXPECT_EQ(beneath, 1) << "a closed panel takes nothing";
}

TEST_F(SelectionTest, GridsScrollBetweenTheirStartAndLowestPositions) {
  struct Case {
    kz::SelectionPanel* panel;
    double lowest;
  };
  for (const Case& c : {Case{characters.get(), -3100}, Case{shootballs.get(), -600}}) {
    SCOPED_TRACE(c.lowest);
    open(*c.panel);
    kz::CardGrid& grid = *c.panel->grid;
    EXPECT_DOUBLE_EQ(grid.lowest, c.lowest);
    // The start position is 0.13 × 1080 = 140.4, and it is also where the drag below begins to
    // count from.
    EXPECT_DOUBLE_EQ(grid.position(), 0.13 * 1080);
    rt->dispatchTouch({engine::TouchPhase::began, 0, 540, 1200, 540, 1200});
    rt->dispatchTouch({engine::TouchPhase::moved, 0, 540, 1100, 540, 1200});
    EXPECT_NEAR(grid.position(), 0.13 * 1080 - 100, 1e-9);
    // The finger is now 9200 above its start, which would put the grid at 140.4 - 9200 = -9059.6;
    // the position is held at the lowest value instead.
    rt->dispatchTouch({engine::TouchPhase::moved, 0, 540, -8000, 540, 1200});
    rt->dispatchTouch({engine::TouchPhase::ended, 0, 540, -8000, 540, 1200});
    EXPECT_DOUBLE_EQ(grid.position(), c.lowest);
    frames(1);
    EXPECT_DOUBLE_EQ(grid.position(), c.lowest) << "no glide after the release";
    keepShot(std::string(c.panel->group->name) + "-bottom.png");
    c.panel->hide();
  }
}

}  // namespace
