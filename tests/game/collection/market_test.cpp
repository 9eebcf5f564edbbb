/*
 * Drives the market screen through taps, touches and frames, and checks what it does to the
 * player's record, the notices and the screen. Purchases go from a button to a question to an
 * answer, with frames run in between because a button acts some frames after its tap; a bought box
 * then goes on to the roller, which the market updates. Other tests cover the swiped tabs, the
 * scrolling lists, prices, the advert and closing. Tests that run several cases open a fresh
 * market for each purchase or swipe, while the game and its record last for the whole test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "modules/collection/market.h"
#include "modules/collection/roller.h"
#include "modules/collection/storagepanel.h"

namespace {

using Phase = engine::TouchPhase;

// The market on a started game, held and updated every frame as the hub
// does; the back button retires it.
class MarketTest : public GameFixture {
 protected:
  std::unique_ptr<kz::Market> market;
  bool closed = false;

  void SetUp() override {
    GameFixture::SetUp();
    // The listener outlives any one market, so it has to cope with the pointer being empty between
    // a reset and the next open.
    rt->addFrameListener([this](double ms) {
      if (market) market->update(ms);
    });
  }
  void open() {
    market = std::make_unique<kz::Market>(world(), *game);
    // The callback is a member of the market and runs inside it, so the market is handed to the
    // runtime instead of being destroyed on the spot. The move also leaves the pointer empty,
    // which is how a test sees that it closed.
    market->onClose = [this] {
      closed = true;
      rt->retire(std::move(market));
    };
    market->show();
    frames(1);
  }
  void TearDown() override {
    // The market was built on the world and the game, so it goes before the base fixture takes
    // those down.
    market.reset();
    GameFixture::TearDown();
  }
  static engine::TapEvent centre(const engine::DisplayObject& object) {
    auto c = object.contentBounds().centre();
    return {c.x, c.y};
  }
  // The result says whether the object was found, not whether the tap did anything; callers check
  // the effect themselves.
  bool tap(const std::string& name) {
    auto object = engine::findNamed(name);
    if (!object) return false;
    rt->dispatchTap(centre(*object));
    return true;
  }
  // Shows a tab at once, as a finished swipe leaves it.
  void turnTo(int tab) {
    // Both values are set together: the number alone would leave the strip showing the old tab,
    // and the position alone would leave the market believing it is still there.
    market->tabs.curTab = tab;
    market->tabs.panel->x = market->tabLocation(tab);
    frames(1);
  }
  // Turns to the item's tab and scrolls its row to the top of the list.
  void reveal(const std::string& name) {
    // The key is the first number in the name, so "characterBuy12" gives 12; names that start with
    // neither prefix are taken as boxes.
    int tab = 1, key = std::stoi(name.substr(name.find_first_of("0123456789")));
    kz::Market::List* list = &market->tabs.boxes;
    if (name.starts_with("characterBuy")) tab = 2, list = &market->tabs.chars;
    if (name.starts_with("shootballBuy")) tab = 3, list = &market->tabs.sballs;
    turnTo(tab);
    // Puts the row at -400 relative to the list's parent, kept within the list's ends. A row at
    // 800 sets the panel to -1200; a row at -500 would ask for 100 and gets 0. Without this, a tap
    // on a far row would land outside the list's window.
    list->panel->y = std::clamp(-(list->list.at(key)->y + 400), list->lowest, 0.0);
    frames(1);
  }
  // Taps a named object and answers the question it raises.
  void buy(const std::string& name, bool yes = true) {
    // A failed ASSERT leaves this helper and not the test that called it, so a missing button is
    // reported here and the test's later checks still run.
    reveal(name);
    ASSERT_TRUE(tap(name)) << name;
    // The question exists once the press has run its course; looking for the answer's button
    // sooner would find nothing.
    frames(7);  // the press
    ASSERT_TRUE(tap(yes ? "yesButton" : "noButton"));
    frames(7);  // the answer
  }
  void touch(Phase phase, double x, double y, double xStart, double yStart) {
    rt->dispatchTouch({phase, 0, x, y, xStart, yStart});
  }
  // A horizontal swipe on the tab titles, by dx.
  void swipe(double dx) {
    const double x = 540, y = 1500;
    touch(Phase::began, x, y, x, y);
    // The movement comes in two steps with no frame between them, so the strip gets a halfway
    // position before the release; the frames afterwards let the glide finish.
    touch(Phase::moved, x + dx / 2, y, x, y);
    touch(Phase::moved, x + dx, y, x, y);
    touch(Phase::ended, x + dx, y, x, y);
    frames(10);
  }
  std::string balance() {
    // The text is brought up to date by the market's update, so a frame must pass after the record
    // changes.
    frames(1);
    return static_cast<engine::Text&>(*engine::findNamed("marketBalance")).text();
  }
  // The notices on screen, oldest first, as text and font size.
  std::vector<std::pair<std::string, double>> notices() {
    std::vector<std::pair<std::string, double>> out;
    // Notices hang on the game's root, not on the market, so they can outlast a market that was
    // reset. Those that are no longer alive are passed over.
    for (auto& child : game->root().children()) {
      if (!child->alive() || child->name != "notice") continue;
      for (auto& part : static_cast<engine::Group&>(*child).children())
        if (part->name == "noticeText") {
          auto& text = static_cast<engine::Text&>(*part);
          out.emplace_back(text.text(), text.fontSize());
        }
    }
    return out;
  }
  std::string question() {
    auto text = engine::findNamed("questionText");
    return text ? static_cast<engine::Text&>(*text).text() : "";
  }
  using Notices = std::vector<std::pair<std::string, double>>;
  static inline const std::pair<std::string, double> kShort{"You don't have enough\nKorvel Coin to purchase!", 35};
};

// Cloyn (row 3) is a Common character at 421, Seasm (row 9) a Rare tier III
// shootball at 6912.
TEST_F(MarketTest, BuyingAnItemTakesThePriceAndGrantsItOrAStoredCopy) {
  struct Case {
    std::string what;
    std::string button, name;
    double coins;
    bool ownedBefore;
    double coinsAfter;
    int storageAfter;
    Notices shown;
  };
  const std::pair<std::string, double> success{"PURCHASE SUCCESSFULL!", 50};
  // Coins are compared and taken with their fractions: 420.75 is short of 421 and stays as it is,
  // while 421.25 pays and leaves 0.25. An item already owned still costs its price, but adds a
  // stored copy and shows no unlock notice.
  const std::vector<Case> cases = {
      {"enough", "characterBuy3", "Cloyn", 1000, false, 579, 0, {{"Cloyn UNLOCKED!", 50}, success}},
      {"exactly the price", "characterBuy3", "Cloyn", 421, false, 0, 0, {{"Cloyn UNLOCKED!", 50}, success}},
      {"owned goes to storage", "characterBuy3", "Cloyn", 500, true, 79, 1, {success}},
      {"a fraction short", "characterBuy3", "Cloyn", 420.75, false, 420.75, 0, {kShort}},
      {"a fraction over", "characterBuy3", "Cloyn", 421.25, false, 0.25, 0, {{"Cloyn UNLOCKED!", 50}, success}},
      {"shootball", "shootballBuy9", "Seasm", 7000.5, false, 88.5, 0, {{"Seasm UNLOCKED!", 50}, success}},
      {"owned shootball", "shootballBuy9", "Seasm", 6912, true, 0, 1, {success}},
      {"shootball short", "shootballBuy9", "Seasm", 6911, true, 6911, 0, {kShort}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be a reference: the ownership set up here and the check after the purchase both go to
    // the game's own record.
    auto& owned = c.button.starts_with("character") ? game->data.characters : game->data.shootballs;
    owned[c.name] = c.ownedBefore;
    game->data.storage[c.name] = 0;
    game->data.korvelCoin = c.coins;
    open();
    buy(c.button);
    EXPECT_EQ(game->data.korvelCoin, c.coinsAfter) << "compared and taken exactly";
    // No case has a price of 0, so a changed balance is enough to tell that the purchase went
    // through.
    const bool paid = c.coinsAfter != c.coins;
    EXPECT_EQ(owned[c.name], c.ownedBefore || paid);
    EXPECT_EQ(game->data.storage[c.name], c.storageAfter);
    EXPECT_EQ(notices(), c.shown);
    // Notices left over from this case would otherwise be counted in the next one.
    frames(200);  // the notices go
    market.reset();
  }
}

TEST_F(MarketTest, BuyingABoxPaysAndOpensItOnTheRoller) {
  struct Case {
    int box;
    double coins, luck;
    bool opens;
    double coinsAfter, luckAfter;
  };
  // Box 12 is the tier 4 lucky box at 2000: 2500 coins leave 500, and luck 50 rises by 25 × 4 to
  // 150. Boxes 1 and 6 are no lucky boxes and leave the luck alone, and a refused purchase changes
  // neither value.
  for (auto c : {Case{1, 500, 30, true, 0, 30}, Case{6, 600.5, 0, true, 0.5, 0}, Case{9, 500, 0, true, 0, 25},
                 Case{12, 2500, 50, true, 500, 150}, Case{12, 1999.75, 50, false, 1999.75, 50},
                 Case{4, 1249, 0, false, 1249, 0}}) {
    SCOPED_TRACE("box " + std::to_string(c.box) + " with " + std::to_string(c.coins));
    game->data.korvelCoin = c.coins;
    game->data.bonusLuck = c.luck;
    open();
    buy("box" + std::to_string(c.box));
    EXPECT_EQ(game->data.korvelCoin, c.coinsAfter);
    // Read while the strip still rolls; at the stop, a reward other than Common would clear the
    // luck again.
    EXPECT_EQ(game->data.bonusLuck, c.luckAfter) << "a lucky box raises it by 25 × tier";
    EXPECT_EQ(market->roller->busy(), c.opens);
    EXPECT_EQ(market->roller->rolling, c.opens);
    EXPECT_EQ(notices(), c.opens ? Notices{} : Notices{kShort});
    market.reset();
    frames(200);
  }
}

// The market drives the roller every frame: an untouched roll stops by itself
// and grants one item, new or stored.
TEST_F(MarketTest, ABoughtBoxRollsToItsReward) {
  // A reward shows up either as a newly owned character or as one more stored copy, so the sum
  // rises by one in both cases. Shootballs can be left out because box 1 is a character box.
  auto collected = [this] {
    int n = 0;
    for (auto& [name, owned] : game->data.characters) n += owned;
    for (auto& [name, count] : game->data.storage) n += count;
    return n;
  };
  const int before = collected();
  game->data.korvelCoin = 500;
  open();
  buy("box1");
  ASSERT_TRUE(market->roller->rolling);
  EXPECT_GT(msUntil([this] { return !market->roller->rolling; }, 1500), 0);
  EXPECT_EQ(collected(), before + 1);
  // Long enough to pass the half second between the stop and the reward screen.
  frames(40);
  EXPECT_TRUE(market->roller->busy()) << "the reward screen stands until claimed";
}

TEST_F(MarketTest, NothingOfTheMarketAnswersWhileTheRollerIsShown) {
  game->data.korvelCoin = 5000;
  open();
  buy("box1");
  ASSERT_TRUE(market->roller->busy());
  // The objects are still there beneath the roller, and finding them is asserted; otherwise the
  // test would pass merely because there was nothing to tap.
  for (const char* name : {"marketBack", "marketStorage", "box3"}) {
    auto object = engine::findNamed(name);
    ASSERT_TRUE(object) << name;
    rt->dispatchTap(centre(*object));
  }
  frames(10);
  EXPECT_TRUE(market) << "not closed";
  EXPECT_FALSE(market->storage1Panel->showing);
  EXPECT_FALSE(shown("question"));
  EXPECT_EQ(game->data.korvelCoin, 4500);
}

// Two quick taps raise two questions; the second "yes", answered while the
// first box rolls, takes nothing and leaves the roll as it is.
TEST_F(MarketTest, ASecondYesWhileABoxRollsPaysNothing) {
  game->data.korvelCoin = 5000;
  game->data.bonusLuck = 0;
  open();
  reveal("box9");
  ASSERT_TRUE(tap("box9"));
  ASSERT_TRUE(tap("box9"));
  frames(7);
  auto questions = [this] {
    return std::count_if(game->root().children().begin(), game->root().children().end(),
                         [](const auto& child) { return child->name == "question" && child->alive(); });
  };
  EXPECT_EQ(questions(), 1) << "one press asks once";
  market->askBox(9);  // a second question, as two boxes tapped at once would raise
  // Two questions stand at this point. The first answer pays 500 and starts the roll; the second
  // must find the roller busy, or the balance would drop to 4000 and the luck rise to 50.
  ASSERT_TRUE(tap("yesButton"));
  frames(7);
  ASSERT_TRUE(market->roller->rolling);
  ASSERT_TRUE(tap("yesButton")) << "the second question still stands";
  frames(7);
  EXPECT_EQ(game->data.korvelCoin, 4500);
  EXPECT_EQ(game->data.bonusLuck, 25) << "one lucky box's luck, not two";
  EXPECT_TRUE(market->roller->rolling);
}

TEST_F(MarketTest, StorageOpensTheMarketsOwnCharactersPanel) {
  game->data.storage["Cloyn"] = 2;
  open();
  ASSERT_TRUE(tap("marketStorage"));
  frames(7);
  EXPECT_TRUE(market->storage1Panel->showing);
  EXPECT_FALSE(market->storage2Panel->showing);
  // Two copies of one character make one entry, so this counts names and not copies.
  EXPECT_EQ(market->storage1Panel->count, 1);
  // The two storage panels refer to each other, and both must be the ones this market owns.
  EXPECT_EQ(market->storage1Panel->other, market->storage2Panel.get());
  EXPECT_EQ(market->storage2Panel->other, market->storage1Panel.get());
}

TEST_F(MarketTest, ANoLeavesEverythingAsItWas) {
  game->data.korvelCoin = 5000;
  open();
  buy("characterBuy3", false);
  buy("box12", false);
  EXPECT_EQ(game->data.korvelCoin, 5000);
  EXPECT_FALSE(game->data.owns(game->data.characters, "Cloyn"));
  EXPECT_EQ(game->data.bonusLuck, 0);
  EXPECT_TRUE(notices().empty());
}

TEST_F(MarketTest, TheQuestionNamesTheItemAndPriceInEachLanguagesOrder) {
  open();
  ASSERT_TRUE(tap("box4"));
  frames(7);
  EXPECT_EQ(question(), "Do you want to purchase LEGENDARY CHARACTER BOX for 1.250 Korvel Coin?");
  tap("noButton");
  frames(7);
  // The market is closed before the language changes, so the one opened next builds its texts in
  // Turkish.
  market.reset();
  game->setLanguage("tr");
  open();
  reveal("shootballBuy17");
  ASSERT_TRUE(tap("shootballBuy17"));
  frames(7);
  EXPECT_EQ(question(), "Flacko adlı ürünü 165.888 Korvel Coin karşılığında satın almak istiyor musun?");
  EXPECT_EQ(question().rfind("Flacko", 0), 0u) << "Turkish starts with the item's name";
}

TEST_F(MarketTest, CardsAskOnlyFromTheirButton) {
  open();
  auto card = market->tabs.chars.list.at(3);
  // The tab is turned before the bounds are read, since they move with the strip; read earlier,
  // they would place the tap where the card no longer is.
  turnTo(2);
  auto b = card->contentBounds();
  rt->dispatchTap({b.xMin + 40, b.yMax - 40});  // the card's lower left, beside the button
  frames(10);
  EXPECT_EQ(question(), "");
  EXPECT_FALSE(shown("question"));
}

TEST_F(MarketTest, PricesFollowRarityAndTier) {
  open();
  struct Case {
    int row;
    double price;
  };
  // The rows sit on both sides of the price steps: 3 and 4 go from 216 to 324, 8 and 9 from 324 to
  // 6912, 15 and 16 from 43740 to 138240. A shifted row or a wrong rarity would show there first.
  for (auto [row, price] : {Case{2, 216}, Case{3, 216}, Case{4, 324}, Case{8, 324}, Case{9, 6912}, Case{11, 6912},
                            Case{12, 34992}, Case{13, 43740}, Case{15, 43740}, Case{16, 138240}, Case{17, 165888}})
    EXPECT_EQ(kz::shootballPrice(market->sballData, row), price) << market->sballData.name(row);
  for (auto [row, price] : {Case{3, 421}, Case{11, 421}, Case{12, 6750}, Case{26, 34170}, Case{43, 108000}})
    EXPECT_EQ(kz::characterPrice(market->charData, row), price) << market->charData.name(row);
}

TEST_F(MarketTest, StartersAreNeverOffered) {
  open();
  auto& chars = market->tabs.chars.list;
  auto& sballs = market->tabs.sballs.list;
  // Keys are rows of the data, not positions on screen. Of 43 characters the first two are left
  // out, so the keys run from 3 to 43; of 17 shootballs the first one is.
  EXPECT_EQ(chars.size(), 41u);
  EXPECT_EQ(chars.begin()->first, 3);
  EXPECT_EQ(chars.rbegin()->first, 43);
  EXPECT_EQ(sballs.size(), 16u);
  EXPECT_EQ(sballs.begin()->first, 2);
  EXPECT_EQ(sballs.rbegin()->first, 17);
  EXPECT_EQ(market->tabs.boxes.list.size(), 12u);
}

TEST_F(MarketTest, BalanceShowsRoundedDownAndFollowsTheRecord) {
  struct Case {
    double coins;
    std::string shown;
  };
  open();
  // 108000.999 tells rounding down from rounding to the nearest, which would show 108.001. The
  // record keeps its fraction; the text alone drops it.
  for (const auto& [coins, text] : {Case{0, "0"}, Case{315.75, "315"}, Case{1250, "1.250"}, Case{108000.999, "108.000"},
                                    Case{1234567.5, "1.234.567"}}) {
    game->data.korvelCoin = coins;
    EXPECT_EQ(balance(), text) << coins;
  }
}

TEST_F(MarketTest, SwipesOverFiftyUnitsTurnTheTabWithinTheEnds) {
  struct Case {
    int from;
    double dx;
    int to;
  };
  // A swipe of exactly 50 leaves the tab and 51 turns it, in both directions. However long the
  // swipe, it turns one tab at most, and at tabs 1 and 3 an outward swipe leads nowhere.
  for (auto [from, dx, to] : {Case{1, -50, 1}, Case{1, -51, 2}, Case{2, -51, 3}, Case{3, -400, 3}, Case{3, 50, 3},
                              Case{3, 51, 2}, Case{2, 300, 1}, Case{1, 400, 1}, Case{2, 20, 2}}) {
    SCOPED_TRACE(std::to_string(from) + " by " + std::to_string(dx));
    open();
    turnTo(from);
    swipe(dx);
    EXPECT_EQ(market->tabs.curTab, to);
    EXPECT_DOUBLE_EQ(market->tabs.panel->x, market->tabLocation(to)) << "glides to the shown tab";
    market.reset();
  }
}

// The "<" and ">" beside a tab's title turn the tab as a swipe does, and a
// tap on them takes the way a real finger does: a short touch, then the tap.
TEST_F(MarketTest, TheMarksBesideTheTitleTurnTheTab) {
  struct Case {
    int from;
    const char* mark;
    int to;
  };
  for (auto [from, mark, to] : {Case{1, "marketTabNext", 2}, Case{2, "marketTabNext", 3}, Case{3, "marketTabBack", 2},
                                Case{2, "marketTabBack", 1}}) {
    SCOPED_TRACE(std::to_string(from) + " " + mark);
    open();
    turnTo(from);
    ASSERT_TRUE(tapNamed(mark));
    frames(10);
    EXPECT_EQ(market->tabs.curTab, to);
    EXPECT_DOUBLE_EQ(market->tabs.panel->x, market->tabLocation(to)) << "glides to the shown tab";
    market.reset();
  }
}

TEST_F(MarketTest, TheStripFollowsTheFingerBetweenTheFirstAndLastTab) {
  open();
  auto& strip = *market->tabs.panel;
  const double x = 540, y = 1500;
  touch(Phase::began, x, y, x, y);
  // Positions are measured from the start of the touch and do not add up from move to move: 300 to
  // the right of the start gives 0 here, although the strip stood at -300 just before.
  touch(Phase::moved, x - 300, y, x, y);
  EXPECT_DOUBLE_EQ(strip.x, -300);
  touch(Phase::moved, x + 300, y, x, y);
  EXPECT_DOUBLE_EQ(strip.x, 0) << "no tab before the first";
  // Tabs lie 1080 apart, so the third one, the last, rests at -2160.
  touch(Phase::moved, x - 3000, y, x, y);
  EXPECT_DOUBLE_EQ(strip.x, -2160) << "none after the last";
  touch(Phase::cancelled, x - 3000, y, x, y);
  frames(10);
  EXPECT_EQ(market->tabs.curTab, 2) << "a cancelled swipe counts as ended";
}

// Drags a list by dy from the window's middle, releasing `waitMs` after the last move.
class MarketListTest : public MarketTest {
 protected:
  void drag(kz::Market::List& list, double dy, double waitMs) {
    auto b = list.window->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch(Phase::began, x, y, x, y);
    frames(1);
    touch(Phase::moved, x, y + dy / 2, x, y);
    frames(1);
    touch(Phase::moved, x, y + dy, x, y);
    // The clock moves on without a touch event, which is what sets a slow release apart from a
    // quick one. With 0 the list glides on; with 60 it stays where the finger left it.
    rt->advanceClock(waitMs);
    touch(Phase::ended, x, y + dy, x, y);
    frames(40);  // past any glide
  }
};

TEST_F(MarketListTest, AQuickReleaseGlidesOnWithinTheListsEnds) {
  open();
  struct Case {
    std::string what;
    int tab;
    kz::Market::List* list;
    // The 41 characters fill 21 rows of two and the 16 shootballs fill 8, each row 420 high. That
    // puts the lowest positions at -8820 + 1230 = -7590 and -3360 + 1230 = -2130.
    double lowest;
  };
  // The card lists end with the last row as far above the window's bottom
  // as the first row starts below its top.
  const std::vector<Case> lists = {{"boxes", 1, &market->tabs.boxes, -1460},
                                   {"characters", 2, &market->tabs.chars, -420 * 21 + 1230},
                                   {"shootballs", 3, &market->tabs.sballs, -420 * 8 + 1230}};
  for (const Case& c : lists) {
    SCOPED_TRACE(c.what);
    turnTo(c.tab);
    engine::Group& panel = *c.list->panel;
    EXPECT_EQ(c.list->lowest, c.lowest);
    panel.y = 0;
    // The drags build on each other. The quick one ends at -200 - 240 = -440, and the slow one
    // after it at -640. The quick drag back by 300 would reach -340 + 360 = 20 and is held at 0.
    drag(*c.list, -200, 0);
    EXPECT_DOUBLE_EQ(panel.y, -200 - 1.2 * 200) << "quick: on by 1.2 times the drag";
    drag(*c.list, -200, 60);
    EXPECT_DOUBLE_EQ(panel.y, -640) << "slow: stays under the finger";
    drag(*c.list, 300, 0);
    EXPECT_DOUBLE_EQ(panel.y, 0) << "never past the top";
    // From 100 above the end, a drag of -80 leaves 20 and the glide would add 96 more, so it has
    // to be cut off at the end.
    panel.y = c.lowest + 100;
    drag(*c.list, -80, 0);
    EXPECT_DOUBLE_EQ(panel.y, c.lowest) << "never past the bottom";
    drag(*c.list, -500, 60);
    EXPECT_DOUBLE_EQ(panel.y, c.lowest);
    EXPECT_EQ(market->tabs.curTab, c.tab) << "a list's drag never turns the tab";
    EXPECT_EQ(market->tabs.panel->x, market->tabLocation(c.tab));
  }
}

TEST_F(MarketListTest, ATouchStopsAGlideUnderTheFinger) {
  open();
  engine::Group& panel = *market->tabs.boxes.panel;
  auto b = market->tabs.boxes.window->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  touch(Phase::began, x, y, x, y);
  touch(Phase::moved, x, y - 300, x, y);
  touch(Phase::ended, x, y - 300, x, y);
  // Left alone, this glide would run to -300 - 360 = -660. Five frames in, the panel must lie
  // strictly between the two, or there would be no glide left to catch.
  frames(5);
  const double caught = panel.y;
  ASSERT_LT(caught, -300);
  ASSERT_GT(caught, -660);
  touch(Phase::began, x, y, x, y);
  // The finger stays down for longer than a whole glide, so one that was merely paused for a
  // moment would show.
  frames(40);
  EXPECT_DOUBLE_EQ(panel.y, caught);
  touch(Phase::ended, x, y, x, y);
}

TEST_F(MarketTest, FreeKcPaysTwoHundredFiftyThroughTheAdvert) {
  game->data.korvelCoin = 10;
  open();
  ASSERT_TRUE(tap("marketAd"));
  frames(7);
  EXPECT_EQ(game->adTag, std::optional<std::string>("market"));
  // The reward arrives when the advert is over, not at the tap: 10 + 250 = 260, with the tag
  // cleared again.
  frames(30);
  EXPECT_EQ(game->data.korvelCoin, 260);
  EXPECT_FALSE(game->adTag);
  EXPECT_EQ(balance(), "260");
  std::ifstream in(dir / "database.txt");
  EXPECT_EQ(nlohmann::json::parse(in)["data"]["korvelCoin"], 260) << "the reward saves at once";
}

TEST_F(MarketTest, GiftIsNotAvailableYet) {
  open();
  ASSERT_TRUE(tap("marketGift"));
  frames(7);
  EXPECT_EQ(notices(), (Notices{{"Not Available!", 50}}));
}

TEST_F(MarketTest, BackClosesTheMarketAndReturnsToTheHub) {
  putStage(Stage::panel);
  open();
  ASSERT_TRUE(tap("marketBack"));
  // Three frames are too few for the press to finish, so the market must still stand; the next
  // five see it through.
  frames(3);
  EXPECT_TRUE(shown("market")) << "acts after the press";
  frames(5);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(market);
  EXPECT_EQ(game->stage(), Stage::panel);
  EXPECT_FALSE(shown("market"));
  EXPECT_FALSE(shown("marketBalance"));
}

TEST_F(MarketTest, TheMarketSwallowsWhatLiesBehindIt) {
  open();
  bool reached = false;
  // A rectangle over the whole screen would claim whatever the market lets through. It goes to the
  // back and the market to the front, so the tap and the touch have to pass the market first.
  auto behind = engine::newRect(*world().group, 540, 960, 1080, 1920);
  behind->toBack();
  behind->onTap = [&](const engine::TapEvent&) { return reached = true; };
  behind->onTouch = [&](const engine::TouchEvent&) { return reached = true; };
  market->group->toFront();
  rt->dispatchTap({540, 60});
  touch(Phase::began, 300, 1700, 300, 1700);
  EXPECT_FALSE(reached);
}

TEST_F(MarketTest, ShotsOfEveryTab) {
  // This local name hides the fixture's own folder of the same name for the rest of the test.
  const char* dir = std::getenv("KZ_SHOTS_DIR");
  if (!dir) GTEST_SKIP() << "set KZ_SHOTS_DIR to keep the pictures";
  game->data.korvelCoin = 1234567.8;
  open();
  kz::Market::List* lists[3] = {&market->tabs.boxes, &market->tabs.chars, &market->tabs.sballs};
  for (int tab = 1; tab <= 3; ++tab) {
    turnTo(tab);
    kz::Market::List& list = *lists[tab - 1];
    list.panel->y = 0;
    frames(2);
    engine::saveScreenshot(std::string(dir) + "/market-tab" + std::to_string(tab) + "-top.png");
    list.panel->y = list.lowest;
    frames(2);
    engine::saveScreenshot(std::string(dir) + "/market-tab" + std::to_string(tab) + "-bottom.png");
  }
  // Half of the 1080 between two tabs, so the boxes and the characters each show by half.
  market->tabs.panel->x = -540;  // halfway through a swipe
  market->tabs.chars.panel->y = -300;
  frames(1);
  engine::saveScreenshot(std::string(dir) + "/market-swipe.png");
  reveal("box3");
  ASSERT_TRUE(tap("box3"));
  frames(7);
  engine::saveScreenshot(std::string(dir) + "/market-question.png");
  tap("yesButton");
  frames(60);
  engine::saveScreenshot(std::string(dir) + "/market-roller.png");
  market.reset();
  game->data.storage["Cloyn"] = 2;
  game->setLanguage("tr");
  open();
  engine::saveScreenshot(std::string(dir) + "/market-tr-tab1.png");
  reveal("characterBuy3");
  frames(2);
  engine::saveScreenshot(std::string(dir) + "/market-tr-tab2.png");
  tap("marketStorage");
  frames(20);
  engine::saveScreenshot(std::string(dir) + "/market-tr-storage.png");
}

}  // namespace
