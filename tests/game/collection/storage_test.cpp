/*
 * Checks what items cost and what stored duplicates sell for, then plays sales through the storage
 * panels. The first test needs only the catalogues; the others fill the storage counts by name,
 * open a panel, tap a card to get its sale window and tap a sell button there. A sale is carried
 * out only when the button's press time has run out, so frames must pass between the tap and any
 * check of coins or copies. The two panels of a pair also point at each other, which is what their
 * switch buttons use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "modules/collection/collection.h"
#include "modules/collection/storagepanel.h"

namespace {

// What the market asks for every character and shootball it lists (all but
// the starters), and what a stored copy of each rarity sells for.
TEST(Collection, MarketPricesFollowRarityAndTier) {
  const kz::CharacterData characters(kz::textTable("en"));
  const std::map<std::string, double> characterPrices{
      {"Common", 421}, {"Rare", 6750}, {"Epic", 34170}, {"Legendary", 108000}};
  // Starts at 3 because rows 1 and 2 are the starters; 43 rows less those two leave the 41 checked
  // below.
  for (int row = 3; row <= characters.count(); ++row)
    EXPECT_EQ(kz::characterPrice(characters, row), characterPrices.at(characters.rarity(row))) << row;
  EXPECT_EQ(characters.count() - 2, 41);

  const kz::ShootballData shootballs(kz::textTable("en"));
  // Keyed by name rather than rarity, since the tier moves the price too: Blower is Common, tier
  // I, at 216, and Pinkz is Common, tier II, at 324.
  const std::map<std::string, double> shootballPrices{
      {"Blower", 216}, {"Skye", 216},    {"Groce", 324},    {"Poaz", 324},   {"Pumba", 324},  {"Deval", 324},
      {"Pinkz", 324},  {"Seasm", 6912},  {"Nil", 6912},     {"Yuin", 6912},  {"Stoni", 34992}, {"Elsyo", 43740},
      {"Kırdat", 43740}, {"Popmil", 43740}, {"Zeyta", 138240}, {"Flacko", 165888}};
  // Stops the test when the table and the catalogue differ in size, before the loop looks up each
  // name; at() throws for a name the table lacks.
  ASSERT_EQ(shootballs.count() - 1, int(shootballPrices.size()));
  for (int row = 2; row <= shootballs.count(); ++row)
    EXPECT_EQ(kz::shootballPrice(shootballs, row), shootballPrices.at(shootballs.name(row))) << shootballs.name(row);

  // The market does not list starters, but a starter drawn again can be sold, so its price still
  // matters: 66667 × 0.75 = 50000.25.
  EXPECT_EQ(kz::characterPrice(characters, 1), 66667);  // Base
  EXPECT_EQ(kz::shootballPrice(shootballs, 1), 66667);  // Base, tier I
  // A sale pays three quarters of the price and keeps the fraction: 6750 × 0.75 = 5062.5.
  EXPECT_DOUBLE_EQ(kz::salePayment(kz::characterPrice(characters, 12)), 5062.5);  // Rare
  EXPECT_DOUBLE_EQ(kz::salePayment(kz::characterPrice(characters, 26)), 25627.5);  // Epic
  EXPECT_DOUBLE_EQ(kz::salePayment(kz::characterPrice(characters, 40)), 81000);  // Legendary
  EXPECT_DOUBLE_EQ(kz::salePayment(kz::shootballPrice(shootballs, 2)), 162);  // Common, tier I
}

// A pair of storage panels as an owner builds them, updated every frame.
class StorageTest : public SheetPairFixture<kz::StoragePanel> {
 protected:
  void SetUp() override {
    SheetPairFixture::SetUp();
    // Each panel needs the other for its switch buttons. The base SetUp must have built both
    // before the links are made, and get() hands over no ownership.
    characters->other = shootballs.get();
    shootballs->other = characters.get();
  }
  // Sets the count outright instead of adding to it, so tests can call it again to refill or empty
  // an item. Characters and shootballs share this one map, and 0 leaves an entry with no copies.
  void store(const std::string& name, int copies) { game->data.storage[name] = copies; }
  int stored(const std::string& name) { return game->data.spare(name); }
  // The text of a shown object, or of the first text in a shown group.
  std::string text(const std::string& name) {
    // A missing object, or a group with no text directly inside it, ends in the "not shown"
    // string, so a failed comparison tells which name was absent instead of crashing on a null
    // pointer.
    auto object = engine::findNamed(name);
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
      for (const auto& child : group->children())
        if (auto t = std::dynamic_pointer_cast<engine::Text>(child)) return t->text();
    auto t = std::dynamic_pointer_cast<engine::Text>(object);
    return t ? t->text() : "<" + name + " not shown>";
  }
  // Gives one string per card in list order, the name followed by the copies label, such as
  // "Sampli x2", so that order, counts and gaps are compared in one go.
  std::vector<std::string> cardNames(const kz::StoragePanel& panel) {
    std::vector<std::string> names;
    for (const kz::ItemCard& c : panel.list) names.push_back(c.name->text() + " " + c.corner->text());
    return names;
  }
};

TEST_F(StorageTest, SalesPayThreeQuartersOfThePriceAndShowItRoundedDown) {
  struct Case {
    const char* item;
    int copies;
    const char* button;
    double paid;
    const char* shown;
    int left;
  };
  const auto& data = kz::catalogueOf<kz::CharacterData>(*game->lang);
  // A Common character costs 421, so one copy pays 315.75 and three pay 947.25. The button cuts
  // the fraction off, showing +315 although .75 would round up, and puts a dot between thousands.
  const Case cases[] = {
      {data.name(3).c_str(), 1, "sellOne", 315.75, "+315", 0},     // a Common character
      {data.name(3).c_str(), 3, "sellAll", 947.25, "+947", 0},
      {data.name(3).c_str(), 3, "sellOne", 315.75, "+315", 2},
      {"Vill M", 1, "sellOne", 50000.25, "+50.000", 0},           // a starter drawn again
      {data.name(40).c_str(), 2, "sellAll", 162000, "+162.000", 0},  // a Legendary character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.button);
    // Leftovers of the case before would put other cards in the list, and the tap below relies on
    // this item being the first one.
    game->data.storage.clear();
    // A balance that is not zero shows that the sale adds to it: 0.5 + 315.75 = 316.25, with the
    // fractions kept.
    game->data.korvelCoin = 0.5;
    store(c.item, c.copies);
    characters->show();
    frames(1);
    tap("storage1Item1");
    frames(1);
    EXPECT_EQ(text(std::string(c.button) + "Gain"), c.shown);
    tap(c.button);
    EXPECT_EQ(game->data.korvelCoin, 0.5) << "the sale waits for the press";
    // Seven frames outlast the press, after which the sale is made and the window closes.
    frames(7);
    EXPECT_DOUBLE_EQ(game->data.korvelCoin, 0.5 + c.paid);
    EXPECT_EQ(stored(c.item), c.left);
    EXPECT_FALSE(characters->saleWindow);
    // This counts cards, not copies: two copies left still make one card.
    EXPECT_EQ(characters->count, c.left > 0 ? 1 : 0);
    characters->hide();
  }
}

TEST_F(StorageTest, ShootballSalesFollowTheTier) {
  // 324 × 0.75 = 243 a copy, so both together bring 486.
  store("Pinkz", 2);  // Common, tier II
  shootballs->show();
  frames(1);
  tap("storage2Item1");
  frames(1);
  EXPECT_EQ(text("sellOneGain"), "+243");
  EXPECT_EQ(text("sellAllGain"), "+486");
  tap("sellAll");
  frames(7);
  EXPECT_DOUBLE_EQ(game->data.korvelCoin, 486);
  EXPECT_EQ(stored("Pinkz"), 0);
}

TEST_F(StorageTest, ListHoldsStoredItemsInCatalogueOrderWithoutGaps) {
  const auto& data = kz::catalogueOf<kz::CharacterData>(*game->lang);
  // Stored out of order on purpose: the list has to follow the catalogue rows 5, 12, 30. Row 7 has
  // an entry with no copies and must not get a card.
  store(data.name(30), 1);
  store(data.name(5), 2);
  store(data.name(12), 4);
  store(data.name(7), 0);
  characters->show();
  frames(1);
  EXPECT_EQ(cardNames(*characters),
            (std::vector<std::string>{data.name(5) + " x2", data.name(12) + " x4", data.name(30) + " x1"}));
  // Selling the last copy of the middle card moves the one after it up.
  tap("storage1Item2");
  frames(1);
  tap("sellAll");
  frames(7);
  EXPECT_EQ(cardNames(*characters), (std::vector<std::string>{data.name(5) + " x2", data.name(30) + " x1"}));
  // Guards the list[1] reads below, which would run past the end of a shorter list.
  ASSERT_EQ(characters->list.size(), 2u);
  EXPECT_DOUBLE_EQ(characters->list[1].group->x, 0) << "the second card stands in the middle column";
  EXPECT_DOUBLE_EQ(characters->list[1].group->y, 0) << "... of the first row";
  // Names go by place, not by item: the card of row 30 was storage1Item3 before the sale. Taps by
  // name reach whatever stands in that place now.
  EXPECT_EQ(characters->list[1].group->name, "storage1Item2");
}

TEST_F(StorageTest, ASaleOfCopiesSoldMeanwhileDoesNothing) {
  const std::string name = characters->items.name(3);
  store(name, 1);
  characters->show();
  frames(1);
  tap("storage1Item1");
  frames(1);
  // Two presses of SELL ALL within the press time pay once.
  tap("sellAll");
  // No frame runs between the two taps, so the second falls into the press of the first.
  tap("sellAll");
  frames(7);
  EXPECT_DOUBLE_EQ(game->data.korvelCoin, 315.75);

  store(name, 2);
  characters->hide();
  characters->show();
  // The tap comes straight after show() with no frame between, so show() itself has to build the
  // cards.
  tap("storage1Item1");
  frames(1);
  tap("sellOne");
  // The count drops to 0 after the tap but before the press ends. The sale must look at the count
  // again when it is made: nothing is paid, the balance stays at the 315.75 of the first sale, and
  // the count does not go below 0.
  store(name, 0);  // sold from the other owner's storage in the meantime
  frames(7);
  EXPECT_DOUBLE_EQ(game->data.korvelCoin, 315.75);
  EXPECT_EQ(stored(name), 0);
  EXPECT_TRUE(characters->saleWindow) << "the window stays open";
}

TEST_F(StorageTest, OnePressSellsOnceHoweverManyTapsFollowIt) {
  const std::string name = characters->items.name(3);  // a Common character, 315.75 a copy
  struct Case {
    std::vector<const char*> taps;
    int left;
  };
  // The first tap alone decides the result. Of three copies, sellOne leaves 2 even when sellAll
  // follows, and sellAll leaves 0.
  for (const Case& c : {Case{{"sellOne", "sellOne", "sellOne"}, 2}, Case{{"sellOne", "sellAll"}, 2},
                        Case{{"sellAll", "sellOne"}, 0}}) {
    SCOPED_TRACE(std::string(c.taps[0]) + " then " + c.taps[1]);
    game->data.korvelCoin = 0;
    store(name, 3);
    characters->show();
    frames(1);
    tap("storage1Item1");
    frames(1);
    for (const char* button : c.taps) {
      tap(button);
      frames(2);  // well within the press time
    }
    // Lets the press of the first tap run out, and would also let a wrongly accepted later tap
    // pay, so a second sale could not go unnoticed.
    frames(7);
    EXPECT_EQ(stored(name), c.left);
    // One copy sold gives 315.75 × (3 - 2) = 315.75, all three give 947.25.
    EXPECT_DOUBLE_EQ(game->data.korvelCoin, 315.75 * (3 - c.left));
    characters->hide();
  }
}

TEST_F(StorageTest, ATapBesideTheButtonsClosesTheWindowWithoutASale) {
  store("Vill F", 1);
  characters->show();
  frames(1);
  tap("storage1Item1");
  frames(1);
  // Without this, a window that never opened would pass the check for a closed one.
  ASSERT_TRUE(characters->saleWindow);
  rt->dispatchTap({100, 1800});
  // Longer than the seven frames a sale takes elsewhere, so a sale started by mistake would show
  // up in the coins or the count.
  frames(10);
  EXPECT_FALSE(characters->saleWindow);
  EXPECT_EQ(game->data.korvelCoin, 0);
  EXPECT_EQ(stored("Vill F"), 1);
}

TEST_F(StorageTest, WithoutDuplicatesOnlyTheEmptyStateShows) {
  game->data.storage.clear();
  characters->show();
  frames(1);
  EXPECT_EQ(characters->count, 0);
  EXPECT_TRUE(shown("storage1Empty"));
  EXPECT_EQ(text("storage1Empty"), "Looks like you don't have any characters.");
  keepShot("storage1-empty.png");
  // The switch shows the second panel, which has its own empty text under its own name.
  tap("shootballsSwitch");
  frames(1);
  EXPECT_EQ(text("storage2Empty"), "Looks like you don't have any shootballs.");
  keepShot("storage2-empty.png");

  store("Sampli", 1);
  // Closed and shown again so that the panel is built from the new count.
  shootballs->hide();
  shootballs->show();
  frames(1);
  EXPECT_FALSE(shown("storage2Empty"));
}

TEST_F(StorageTest, SwitchButtonsOpenTheOtherPanelOfThePair) {
  characters->show();
  frames(1);
  // Each panel carries its own pair of buttons, with the one for its own kind at full opacity, so
  // the marking is right before the other panel is ever shown.
  EXPECT_EQ(characters->charactersSwitch.label->alpha, 1);
  EXPECT_EQ(characters->shootballsSwitch.label->alpha, 0.5);
  EXPECT_EQ(shootballs->charactersSwitch.label->alpha, 0.5);
  EXPECT_EQ(shootballs->shootballsSwitch.label->alpha, 1);

  tap("charactersSwitch");  // the panel shown: nothing happens
  EXPECT_TRUE(characters->isOpen());
  EXPECT_FALSE(shootballs->isOpen());
  tap("shootballsSwitch");  // at once, without waiting for a press
  EXPECT_FALSE(characters->isOpen());
  EXPECT_TRUE(shootballs->isOpen());
  frames(1);
  tap("charactersSwitch");
  EXPECT_TRUE(characters->isOpen());
  EXPECT_FALSE(shootballs->isOpen());

  tap("storage1Close");
  // Unlike the switch buttons, closing waits for the press to run out.
  frames(7);
  EXPECT_FALSE(characters->isOpen());
  EXPECT_FALSE(characters->showing);
  // The cards go when the panel closes; a later show() makes them afresh from the counts.
  EXPECT_TRUE(characters->list.empty());
}

TEST_F(StorageTest, EveryOwnerHasItsOwnPanelsOverTheSameCounts) {
  auto market = engine::newGroup(*world().group);
  kz::StoragePanel second(*market, *game, kz::ItemKind::Character);
  store("Vill M", 2);
  characters->show();
  second.show();
  // Both panels read the same game data, so their lists match, while their groups and open states
  // stay separate.
  EXPECT_EQ(cardNames(*characters), cardNames(second));
  EXPECT_NE(characters->group, second.group);
  second.hide();
  EXPECT_TRUE(characters->isOpen());
}

TEST_F(StorageTest, TheGridScrollsBetweenItsStartAndItsLowestPosition) {
  // One copy of each of the 43 characters gives the longest list there can be.
  for (int row = 1; row <= 43; ++row) store(characters->items.name(row), 1);
  characters->show();
  frames(1);
  kz::CardGrid& grid = *characters->grid;
  EXPECT_DOUBLE_EQ(grid.position(), 0.13 * 1080);
  EXPECT_DOUBLE_EQ(grid.lowest, -2850);
  // No shootball is stored here and this panel was never shown, so the lower limit cannot depend
  // on how many cards are in the list.
  EXPECT_DOUBLE_EQ(shootballs->grid->lowest, -550);
  // A whole gesture with no frame between its phases; dy is measured from the touch's start, and a
  // negative dy moves the grid up.
  auto drag = [&](double dy) {
    rt->dispatchTouch({engine::TouchPhase::began, 0, 540, 1000, 540, 1000});
    rt->dispatchTouch({engine::TouchPhase::moved, 0, 540, 1000 + dy, 540, 1000});
    rt->dispatchTouch({engine::TouchPhase::ended, 0, 540, 1000 + dy, 540, 1000});
  };
  drag(-300);
  EXPECT_DOUBLE_EQ(grid.position(), 0.13 * 1080 - 300);
  // From 140.4 - 300 = -159.6 this would reach -5159.6, so the lower limit holds it at -2850.
  drag(-5000);
  EXPECT_DOUBLE_EQ(grid.position(), -2850);
  frames(1);
  keepShot("storage1-scrolled.png");
  // -2850 + 9000 = 6150 lies past the start, so the grid stops at 140.4 again.
  drag(9000);
  EXPECT_DOUBLE_EQ(grid.position(), 0.13 * 1080);
}

TEST_F(StorageTest, Screenshots) {
  if (!std::getenv("KZ_SHOTS_DIR")) GTEST_SKIP() << "set KZ_SHOTS_DIR to keep the pictures";
  const auto& data = kz::catalogueOf<kz::CharacterData>(*game->lang);
  // The expression spreads the copies over 1 to 4: row 4 gets 1, row 9 gets 2 and row 15 gets 4.
  for (int row : {1, 4, 9, 15, 27, 33, 41, 43}) store(data.name(row), row % 4 + 1);
  for (const char* name : {"Sampli", "Blower", "Pinkz", "Seasm", "Kırdat", "Flacko"}) store(name, 2);
  characters->show();
  frames(20);
  keepShot("storage1.png");
  tap("storage1Item3");
  frames(20);
  keepShot("storage1-sale.png");
  // Closes the window directly, with no press to wait for, so that the tap on the switch button is
  // not caught by it.
  characters->closeSale();
  tap("shootballsSwitch");
  frames(20);
  keepShot("storage2.png");

  shootballs->hide();
  game->setLanguage("tr");
  kz::StoragePanel turkish(*owner, *game, kz::ItemKind::Shootball);
  turkish.show();
  frames(2);
  // Takes the catalogue row, not the place in the list: only six shootballs are stored, and row 17
  // is Flacko.
  turkish.openSale(17);
  frames(20);
  keepShot("storage2-tr.png");
}

}  // namespace
