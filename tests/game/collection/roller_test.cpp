/*
 * Tests the roller from the weighted list, through the strip of moving cards, to the reward and
 * the screen that shows it. Opening a box builds the list, deals cards from it and starts the
 * roll; the frames then slow the strip until it stops, and the card under the line is granted.
 * Much of the checking reads the roller's own list, table and speed, and compares them with the
 * game's record before and after. Where a test needs a certain prize, it rewrites the list's
 * ranges and deals the cards again. The reward has to be claimed, or the box opened again, before
 * the roller moves on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "game/game_fixture.h"
#include "modules/collection/boxes.h"
#include "modules/collection/roller.h"

namespace {

// The roller in a plain stand-in for the market, updated every frame as the
// market does. A tap on the stand-in's background counts as using the market.
class RollerTest : public GameFixture {
 protected:
  std::shared_ptr<engine::Group> market;
  std::unique_ptr<kz::Roller> roller;
  int marketTaps = 0;

  void SetUp() override {
    GameFixture::SetUp();
    market = engine::newGroup(*world().group);
    auto background = engine::newImage(*market, "images/market_bg.png", game->cw, game->ch);
    background->x = game->cx;
    background->y = game->cy;
    // Returning true claims the tap. The count therefore rises when nothing in front of the
    // background took the tap first.
    background->onTap = [this](const engine::TapEvent&) {
      ++marketTaps;
      return true;
    };
    roller = std::make_unique<kz::Roller>(*market, *game);
    rt->addFrameListener([this](double ms) {
      if (roller) roller->update(ms);
    });
  }
  void TearDown() override {
    // The roller was built on the market's group, so it goes before that group is removed.
    roller.reset();
    market->removeSelf();
    GameFixture::TearDown();
  }

  static kz::Prize character(int row) {
    kz::CharacterData data(kz::textTable("en"));
    return {row, data.name(row), data.iconPath(row), data.rarity(row), "char", 1};
  }
  // Characters and shootballs share one numbering: 1 to 43 are characters and 44 to 60 shootballs,
  // so shootball 10 has the ID 53.
  static kz::Prize shootball(int position) {
    kz::ShootballData data(kz::textTable("en"));
    return {43 + position, data.name(position), data.imagePath(position), data.rarity(position), "sball", 1};
  }
  // Opens the box as a purchase does, with every card on the strip, and so
  // the reward, drawn as `prize`.
  void openRigged(const std::string& type, int id, const kz::Prize& prize) {
    roller->openBox(type, id);
    // The top is read before the loop rewrites the ranges, since the last entry is rewritten too.
    // The prize then spans every value up to the top, and the others get the empty range -1 to -1,
    // which no draw from 1 upwards can hit.
    const long long top = roller->list.back().high;
    bool found = false;
    for (auto& entry : roller->list) {
      const bool it = entry.rewardID == prize.rewardID;
      found = found || it;
      entry.low = it ? 0 : -1;
      entry.high = it ? top : -1;
    }
    if (!found) FAIL() << prize.rewardName << " is not in the box";
    // The cards dealt by openBox came from the true odds, so the table is dealt again from the
    // rewritten list.
    roller->createTable(type, id);
  }
  void toRewardScreen() {
    framesToStop();
    frames(31);  // the half second after the stop
  }
  int framesToStop() {
    // The limit lets a roll that fails to stop end in a failed check instead of hanging the test;
    // an untouched roll takes about 1000 frames.
    int n = 0;
    while (roller->rolling && n < 5000) {
      frames(1);
      ++n;
    }
    return n;
  }
  bool tap(const std::string& name) { return tapNamed(name); }
  std::vector<std::string> notices() {
    std::vector<std::string> texts;
    for (auto& child : game->root().children()) {
      if (child->removed() || child->name != "notice") continue;
      for (auto& part : static_cast<engine::Group&>(*child).children())
        if (part->name == "noticeText") texts.push_back(static_cast<engine::Text&>(*part).text());
    }
    return texts;
  }
  // The slot whose card covers the line; a later slot wins a seam.
  int slotUnderLine() {
    // The line is at x 0. With a seam on the line both neighbours pass the test, and because the
    // loop runs on, the later slot overwrites the earlier. A result of -1 means that no card
    // covers the line.
    int under = -1;
    for (int i = 0; i < kz::Roller::kSlots; ++i) {
      const auto& cell = roller->table[std::size_t(i)];
      if (std::abs(cell.card->x) <= cell.halfWidth + 1.5) under = i;
    }
    return under;
  }
  double charHalf() {
    double sum = 0;
    for (auto& entry : roller->list) sum += entry.rewardID <= 43 ? entry.weight() : 0;
    return sum;
  }
};

TEST_F(RollerTest, WeightTotalsOfEveryBoxAndTheLuckScaling) {
  struct Case {
    const char* type;
    int id;
    double luck;
    double total;
  };
  // A lucky box of any tier joins the row 4 weights of both kinds: 539 + 371.5 = 910.5. Luck then
  // raises rarity positions 3, 4 and 5 by 1, 2 and 4 times a hundredth of it. At luck 25 the
  // character half gains 14 × 5 × 0.25 = 17.5, 14 × 1 × 0.5 = 7 and 4 × 0.75 × 1 = 3, which makes
  // 938.
  const Case cases[] = {
      {"char", 1, 0, 986},     {"char", 2, 0, 607},        {"char", 3, 0, 552},      {"char", 4, 0, 539},
      {"sball", 1, 0, 720},    {"sball", 2, 0, 385.5},     {"sball", 3, 0, 375},     {"sball", 4, 0, 371.5},
      {"random", 1, 0, 910.5}, {"random", 4, 0, 910.5},
      // Character boxes never read the luck; shootball boxes and the character half of lucky boxes do.
      {"char", 4, 100, 539},   {"sball", 4, 100, 400.5},   {"random", 2, 100, 649 + 371.5},
      {"sball", 2, 37, 400.3}, {"random", 3, 25, 910.5 + 14 * 5 * 0.25 + 14 * 1 * 0.5 + 4 * 0.75 * 1},
      // A broken luck counts as none.
      {"sball", 2, -50, 385.5}, {"sball", 2, std::nan(""), 385.5},
  };
  ::testing::internal::CaptureStdout();  // the broken luck is logged
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id) + " at " + std::to_string(c.luck));
    game->data.bonusLuck = c.luck;
    roller->createList(c.id, c.type);
    EXPECT_NEAR(roller->totalChance, c.total, 1e-9);
    // Ranges are whole numbers at 100 to one unit of weight, so 385.5 ends at 38550 and even a
    // weight of 0.25 keeps 25 values.
    EXPECT_EQ(roller->list.back().high, std::llround(c.total * 100));
  }
  ::testing::internal::GetCapturedStdout();
  game->data.bonusLuck = 100;
  roller->createList(1, "random");
  // At luck 100 the character half grows by 70 + 28 + 12 to 649, while the shootball half stays as
  // it was.
  EXPECT_DOUBLE_EQ(charHalf(), 649);
  // Every tier draws the same odds at the same luck.
  const auto tier1 = roller->list;
  for (int tier = 2; tier <= 4; ++tier) {
    roller->createList(tier, "random");
    ASSERT_EQ(roller->list.size(), tier1.size());
    for (std::size_t i = 0; i < tier1.size(); ++i) EXPECT_EQ(roller->list[i].high, tier1[i].high) << tier << " " << i;
  }
}

TEST_F(RollerTest, DrawListHoldsEveryItemWithItsIdentity) {
  roller->createList(3, "random");
  ASSERT_EQ(roller->list.size(), 60u);
  for (int i = 0; i < 60; ++i) {
    const auto& entry = roller->list[std::size_t(i)];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.rewardID, i + 1);
    if (i < 43) {
      EXPECT_EQ(entry.name, roller->charData.name(i + 1));
      EXPECT_EQ(entry.image, roller->charData.iconPath(i + 1));
      EXPECT_EQ(entry.rarity, roller->charData.rarity(i + 1));
    } else {
      EXPECT_EQ(entry.name, roller->sballData.name(i - 42));
      EXPECT_EQ(entry.image, "images/Shootballs/Shootball_" + std::to_string(i - 42) + ".png");
    }
    // The ranges join without gaps or overlaps, beginning at 0. That is what lets a draw find its
    // entry by the upper ends.
    EXPECT_EQ(entry.low, i == 0 ? 0 : roller->list[std::size_t(i - 1)].high);
  }
  roller->createList(2, "sball");
  ASSERT_EQ(roller->list.size(), 17u);
  // A shootball box starts its list at ID 44, so the position in the list is the ID less 44, not
  // less 1.
  EXPECT_EQ(roller->list.front().rewardID, 44);
  EXPECT_EQ(roller->list.front().name, "Sampli");
  EXPECT_EQ(roller->list.back().rewardID, 60);
}

// Every value r of the draw, over its whole range, for every box: each entry
// is taken for 100 × its weight values, the last one of any weight for one
// fewer, an entry of weight 0 never, and a boundary goes to the earlier entry.
TEST_F(RollerTest, EveryValueOfTheDrawTakesTheEntryWhoseRangeHoldsIt) {
  std::vector<std::pair<std::string, int>> boxes;
  for (const auto& box : kz::boxLineUp()) boxes.emplace_back(box.type, box.rowOrTier);
  for (double luck : {0.0, 50.0}) {
    game->data.bonusLuck = luck;
    for (const auto& [type, id] : boxes) {
      SCOPED_TRACE(type + " " + std::to_string(id) + " at " + std::to_string(luck));
      roller->createList(id, type);
      const auto& list = roller->list;
      const long long total = list.back().high;
      std::vector<long long> taken(list.size(), 0);
      // The draw stops one short of the total. A range from 0 to 100 holds the values 1 to 100, as
      // its lower end belongs to the entry before it.
      for (long long r = 1; r <= total - 1; ++r) {
        const int i = roller->entryAt(r);
        ASSERT_GE(i, 0) << r;
        ++taken[std::size_t(i)];
      }
      // The value left out belongs to the last entry that has any weight. This need not be the
      // last in the list: entries of weight 0 may follow it.
      std::size_t lastWeighty = 0;
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].high > list[i].low) lastWeighty = i;
      for (std::size_t i = 0; i < list.size(); ++i) {
        const long long weight = list[i].high - list[i].low;
        EXPECT_EQ(taken[i], weight - (i == lastWeighty ? 1 : 0)) << list[i].name;
        if (weight > 0) {
          // The upper end still belongs to its own entry. For the last one with weight this is the
          // total itself, a value the draw does not reach.
          EXPECT_EQ(roller->entryAt(list[i].high), int(i)) << list[i].name;
        }
        // The common boxes never give a Legendary.
        if (id == 1 && type != "random" && list[i].rarity == "Legendary") {
          EXPECT_EQ(weight, 0) << list[i].name;
        }
      }
    }
  }
}

TEST_F(RollerTest, CardsAreDrawsFromTheBoxesList) {
  // The three types cover both ways of finding an entry from its ID: lists that start at 1 and the
  // one that starts at 44.
  for (const auto& [type, id] : {std::pair{"char", 1}, {"sball", 1}, {"random", 2}}) {
    SCOPED_TRACE(type);
    roller->createRoller(id, type);
    std::map<std::string, int> seen;
    for (int table = 0; table < 150; ++table) {
      roller->createTable(type, id);
      for (int i = 0; i < kz::Roller::kSlots; ++i) {
        const auto& cell = roller->table[std::size_t(i)];
        // The seven cards start at -500 and stand 250 apart, so slot 2 begins on the line and slot
        // 6 at 1000.
        EXPECT_EQ(cell.card->x, -500 + 250 * i);
        const kz::Prize& p = cell.prize;
        ASSERT_GE(p.rewardID, 1);
        ASSERT_LE(p.rewardID, 60);
        const kz::DrawEntry& entry = roller->list[std::size_t(type == std::string("sball") ? p.rewardID - 44 : p.rewardID - 1)];
        EXPECT_EQ(p.rewardName, entry.name);
        EXPECT_EQ(p.rewardRarity, entry.rarity);
        EXPECT_GT(entry.high, entry.low) << "an item of weight 0 was drawn";
        EXPECT_EQ(p.rewardBoxType, type);
        EXPECT_EQ(p.rewardBoxID, id);
        ++seen[p.rewardRarity];
      }
    }
    // 1050 draws: the common rarity, which carries most of the weight, comes up most.
    EXPECT_GT(seen["Common"], seen["Rare"]);
  }
}

TEST_F(RollerTest, SevenCardsCoverTheLineEveryFrameAndStayEvenlySpaced) {
  roller->openBox("char", 2);
  ASSERT_TRUE(roller->rolling);
  for (int frame = 0; frame < 400; ++frame) {
    if (frame == 200) rt->advanceClock(2000);  // a stalled frame moves the strip 2 s worth at once
    frames(1);
    ASSERT_GE(slotUnderLine(), 0) << frame;
    std::vector<double> xs;
    for (auto& cell : roller->table) xs.push_back(cell.card->x);
    // Cards that leave the strip at one end come back at the other, so the order of the slots is
    // soon not the order on screen. Sorting comes before the gaps are measured.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) ASSERT_NEAR(xs[i] - xs[i - 1], 250, 1e-6) << frame;
    ASSERT_GE(xs.front(), -1000);
  }
}

TEST_F(RollerTest, TapsOnTheStripSlowTheRoll) {
  struct Case {
    double before, after;
  };
  roller->openBox("char", 1);
  // A tap takes any speed above 25 down to 25, and one above 6 down to 6; from 6 on it changes
  // nothing. So 25.5 needs two taps to reach 6, while 25 needs one.
  for (const Case& c : {Case{50, 25}, Case{25.5, 25}, Case{25, 6}, Case{7, 6}, Case{6, 6}, Case{3, 3}}) {
    roller->speed = c.before;
    ASSERT_TRUE(tap("rollerStrip"));
    EXPECT_DOUBLE_EQ(roller->speed, c.after) << c.before;
  }
  // From the start: untouched about 1000 frames, tapped once about 500,
  // tapped twice about 120.
  struct Length {
    int taps, frames, within;
  };
  for (auto [taps, length, within] : {Length{0, 1000, 2}, Length{1, 500, 2}, Length{2, 120, 2}}) {
    SCOPED_TRACE(taps);
    // The roll used for the speed checks is still under way on the first pass, and slowed.
    // Clearing the flag and restoring the speed gives each measured roll the same start.
    roller->rolling = false;
    roller->speed = kz::Roller::kStartSpeed;
    roller->openBox("char", 1);
    for (int i = 0; i < taps; ++i) tap("rollerStrip");
    EXPECT_NEAR(framesToStop(), length, within);
    frames(31);
    tap("rewardClaim");
  }
}

// Nothing is drawn ahead: the card under the line when the strip stops is
// the reward, granted then, however the roll went (taps early or late, a
// stalled frame that moves the strip farther).
TEST_F(RollerTest, TheCardUnderTheLineAtTheStopIsTheRewardGrantedThen) {
  struct Case {
    const char* name;
    int taps;
    int tapAtFrame;
    bool stall;
  };
  for (const Case& c : {Case{"untouched", 0, 0, false}, Case{"tapped at once", 1, 0, false},
                        Case{"tapped twice", 2, 0, false}, Case{"tapped late", 2, 700, false},
                        Case{"a stalled frame", 1, 300, true}}) {
    SCOPED_TRACE(c.name);
    // A copy, not a reference: the record changes at the stop and has to be compared with its
    // state before the box.
    const auto before = game->data;
    roller->openBox("random", 1);
    for (int frame = 0; roller->rolling && frame < 5000; ++frame) {
      if (frame == c.tapAtFrame)
        for (int i = 0; i < c.taps; ++i) tap("rollerStrip");
      // The stall comes ten frames after the tap, so the strip jumps while it is already slowed.
      if (c.stall && frame == c.tapAtFrame + 10) rt->advanceClock(1500);
      frames(1);
      if (roller->rolling) {
        ASSERT_EQ(game->data.characters, before.characters) << "nothing granted while it rolls";
        ASSERT_EQ(game->data.storage, before.storage);
      }
    }
    ASSERT_FALSE(roller->rolling);
    // The slot is worked out here from the positions of the cards, so the roller's own idea of its
    // prize is checked against what the player sees.
    const int slot = slotUnderLine();
    ASSERT_GE(slot, 0);
    const kz::Prize prize = roller->table[std::size_t(slot)].prize;
    EXPECT_EQ(roller->prize().rewardID, prize.rewardID);
    const bool character = prize.rewardID <= 43;
    const auto& owned = character ? game->data.characters : game->data.shootballs;
    const auto& ownedBefore = character ? before.characters : before.shootballs;
    EXPECT_TRUE(owned.at(prize.rewardName));
    // An item that was new leaves its spares as they were; one already owned adds a single spare.
    EXPECT_EQ(game->data.spare(prize.rewardName),
              before.spare(prize.rewardName) + (ownedBefore.at(prize.rewardName) ? 1 : 0));
    frames(31);
    auto name = engine::findNamed("rewardName");
    ASSERT_TRUE(name);
    EXPECT_EQ(static_cast<engine::Text&>(*name).text(), prize.rewardName);
    tap("rewardClaim");
  }
}

// While a bought box rolls, a save writes the record from before the
// payment; a save at exit runs the roll to its stop first and writes both.
TEST_F(RollerTest, SavesNeverHoldThePaymentWithoutThePrize) {
  game->data.korvelCoin = 2000;
  const auto before = game->data;
  ASSERT_TRUE(roller->buyBox("char", 1));
  EXPECT_EQ(game->data.korvelCoin, 1500);
  frames(60);
  ASSERT_TRUE(roller->rolling);
  EXPECT_EQ(game->recordToSave().korvelCoin, 2000) << "the periodic save writes the record before the payment";
  EXPECT_EQ(game->recordToSave().characters, before.characters);
  EXPECT_EQ(game->recordToSave().storage, before.storage);
  // Asking for this record has an effect: it finishes the roll, so the payment and the prize are
  // both in it when it returns.
  const auto& settled = game->settledRecord();
  EXPECT_FALSE(roller->rolling) << "run to its stop";
  EXPECT_EQ(settled.korvelCoin, 1500);
  const auto& prize = roller->prize();
  // A new prize adds no spare and counts 1 for the unlock; an owned one adds a spare and counts 0.
  // Either way the sum is one more than before.
  EXPECT_EQ(settled.spare(prize.rewardName) + (before.characters.at(prize.rewardName) ? 0 : 1),
            before.spare(prize.rewardName) + 1)
      << "the prize with the payment";
  EXPECT_FALSE(game->heldRecord);
  game->data.korvelCoin = 100;
  // The price is 500 and 100 coins are left. A refused purchase must not leave a held record
  // behind, or later saves would go on writing that old state.
  EXPECT_FALSE(roller->buyBox("char", 1)) << "short of coins";
  EXPECT_FALSE(game->heldRecord);
  EXPECT_EQ(game->data.korvelCoin, 100);
}

TEST_F(RollerTest, ANewItemBecomesOwnedAndAnOwnedOneAddsASpare) {
  struct Case {
    kz::Prize prize;
    bool ownedBefore;
  };
  // "Nil" is a character and a shootball: the shootball is granted as a shootball.
  game->data.characters["Nil"] = true;
  for (const Case& c : {Case{character(3), false}, Case{character(3), true}, Case{shootball(10), false},
                        Case{shootball(10), true}, Case{character(1), true}}) {
    const std::string& name = c.prize.rewardName;
    SCOPED_TRACE(name + (c.ownedBefore ? " owned" : " new"));
    // The ID picks the record, because a name can stand in both.
    auto& owned = c.prize.rewardID <= 43 ? game->data.characters : game->data.shootballs;
    owned[name] = c.ownedBefore;
    const int spares = game->data.spare(name);
    frames(200);  // earlier notices fade away
    openRigged(c.prize.rewardBoxType, 3, c.prize);
    EXPECT_EQ(owned[name], c.ownedBefore) << "granted at the stop";
    EXPECT_EQ(notices(), std::vector<std::string>{}) << "the notice waits for the stop";
    framesToStop();
    EXPECT_TRUE(game->data.characters["Nil"]);
    EXPECT_EQ(game->data.spare(name), spares + (c.ownedBefore ? 1 : 0));
    const auto expected = c.ownedBefore ? std::vector<std::string>{} : std::vector<std::string>{name + " UNLOCKED!"};
    EXPECT_EQ(notices(), expected);
    frames(31);
    ASSERT_TRUE(tap("rewardClaim"));
    EXPECT_EQ(game->data.spare(name), spares + (c.ownedBefore ? 1 : 0)) << "claiming grants nothing more";
  }
}

TEST_F(RollerTest, BonusLuckRisesWithLuckyBoxesAndClearsOnAnyRewardButCommon) {
  struct Case {
    const char* type;
    int id;
    double luckBefore;
    kz::Prize prize;
    double luckAfter;  // at the stop, with the item
  };
  // The raise comes at the opening and the clearing at the stop. The tier 2 box takes 0 to 50 and
  // character 12 then clears it; the tier 3 box takes 10 to 85 before shootball 16 does. A Common
  // reward keeps the raised value.
  const Case cases[] = {
      {"random", 1, 0, character(3), 25},  {"random", 4, 0, character(3), 100}, {"random", 2, 0, character(12), 0},
      {"random", 3, 10, shootball(16), 0}, {"random", 2, 0, character(1), 0},   {"sball", 2, 40, shootball(12), 0},
      {"char", 1, 40, character(3), 40},   {"char", 1, 40, character(2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id) + " " + c.prize.rewardName);
    game->data.bonusLuck = c.luckBefore;
    // This list is built with the luck as it stood before the opening, to have a total to compare
    // with; opening the box builds the list anew.
    roller->createList(c.id, c.type);
    const double atLuckBefore = roller->totalChance;
    openRigged(c.type, c.id, c.prize);
    const double raised = c.luckBefore + (std::string(c.type) == "random" ? 25 * c.id : 0);
    EXPECT_EQ(game->data.bonusLuck, raised) << "a lucky box raises it as it opens";
    EXPECT_DOUBLE_EQ(roller->totalChance, atLuckBefore) << "drawn up with the luck from before the raise";
    framesToStop();
    EXPECT_EQ(game->data.bonusLuck, c.luckAfter);
    // The reward screen comes up in these frames and must neither raise nor clear the luck a
    // second time.
    frames(31);
    EXPECT_EQ(game->data.bonusLuck, c.luckAfter);
    tap("rewardClaim");
  }
}

TEST_F(RollerTest, OpenAgainPaysOnceAndOpensTheSameBox) {
  game->data.korvelCoin = 2500;
  // Opened directly and not bought, so the 2500 coins are untouched until "openAgain" takes the
  // price of 1000.
  openRigged("random", 2, character(3));
  EXPECT_EQ(game->data.bonusLuck, 50);
  toRewardScreen();
  EXPECT_TRUE(engine::findNamed("openAgain"));
  ASSERT_TRUE(tap("openAgain"));
  ASSERT_TRUE(tap("openAgain"));
  frames(7);
  EXPECT_EQ(game->data.korvelCoin, 1500) << "one price for two quick taps";
  EXPECT_TRUE(roller->rolling);
  EXPECT_FALSE(roller->reward.group->isVisible);
  EXPECT_TRUE(roller->background->isVisible);
  // The raise, or the clearing that a reward other than Common brings with it.
  auto luckAfter = [&](double raised) { return roller->prize().rewardRarity == "Common" ? raised : 0; };
  const double luck = luckAfter(100);
  EXPECT_EQ(game->data.bonusLuck, luck);
  // Building the list again at 50, the luck before the second raise, must give the total the
  // reopened box was drawn with. At 100 the total would be higher. The current luck is put back
  // afterwards.
  game->data.bonusLuck = 50;
  const double drawnWith = roller->totalChance;
  roller->createList(2, "random");
  EXPECT_DOUBLE_EQ(drawnWith, roller->totalChance) << "drawn up before the raise";

  game->data.bonusLuck = luck;
  toRewardScreen();
  ASSERT_TRUE(tap("openAgain"));
  frames(7);
  EXPECT_EQ(game->data.korvelCoin, 500);
  const double luckThen = luckAfter(luck + 50);
  toRewardScreen();
  // The unlock notices have to fade first, as the check below expects the shortage notice alone.
  frames(200);
  // Short of the price: a notice, the roller idle, nothing taken.
  ASSERT_TRUE(tap("openAgain"));
  frames(7);
  EXPECT_EQ(game->data.korvelCoin, 500);
  EXPECT_FALSE(roller->busy());
  EXPECT_FALSE(roller->rolling);
  EXPECT_FALSE(roller->background->isVisible);
  EXPECT_EQ(notices(), std::vector<std::string>{"You don't have enough\nKorvel Coin to purchase!"});
  EXPECT_EQ(game->data.bonusLuck, luckThen);
}

TEST_F(RollerTest, TheDimmerBlocksTheMarketUntilTheRewardIsClaimed) {
  // This one point is tapped before the box, during the roll, after the stop, on the reward screen
  // and after the claim. The count may rise at the first and the last.
  const engine::TapEvent onMarket{100, 1850};
  rt->dispatchTap(onMarket);
  EXPECT_EQ(marketTaps, 1);
  EXPECT_FALSE(roller->busy());
  roller->openBox("sball", 1);
  EXPECT_TRUE(roller->busy());
  rt->dispatchTap(onMarket);
  framesToStop();
  rt->dispatchTap(onMarket);
  frames(31);
  EXPECT_TRUE(roller->busy());
  EXPECT_TRUE(roller->reward.group->isVisible);
  EXPECT_EQ(roller->gambler->alpha, 0);
  EXPECT_EQ(roller->tapInfo->alpha, 0);
  EXPECT_EQ(roller->boxOpener->alpha, 0);
  rt->dispatchTap(onMarket);
  EXPECT_EQ(marketTaps, 1);
  ASSERT_TRUE(tap("rewardClaim"));
  EXPECT_FALSE(roller->busy());
  EXPECT_FALSE(roller->background->isVisible);
  EXPECT_FALSE(roller->reward.item);
  rt->dispatchTap(onMarket);
  EXPECT_EQ(marketTaps, 2);
}

TEST_F(RollerTest, TheBoxShakesThenOpensAndTheRaysTurn) {
  roller->openBox("char", 4);
  const double restX = game->cx, restY = game->cy + 300;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    // The shaking weakens with the roll: speed 50 allows 10 units either way, speed 12 allows 2,
    // and below 5 the box stands still.
    const int reach = int(std::floor(roller->speed / 5));
    EXPECT_LE(std::abs(roller->boxOpener->x - restX), reach);
    EXPECT_LE(std::abs(roller->boxOpener->y - restY), reach);
    EXPECT_EQ(roller->boxOpener->frame(), 1);
  }
  tap("rollerStrip");
  tap("rollerStrip");
  while (roller->rolling) {
    frames(1);
    // From speed 2 down the box is back at rest. It shows frame 2 while the speed is above 1, and
    // frame 3 from there to the stop.
    if (roller->speed > 2) continue;
    EXPECT_EQ(roller->boxOpener->x, restX);
    EXPECT_EQ(roller->boxOpener->frame(), roller->speed > 1 ? 2 : 3) << roller->speed;
  }
  EXPECT_EQ(roller->boxOpener->frame(), 3);
  frames(31);
  EXPECT_TRUE(roller->reward.group->isVisible);
  const double angle = roller->reward.rays->rotation;
  frames(1);
  EXPECT_DOUBLE_EQ(roller->reward.rays->rotation, angle + 1);
  // One degree a frame, wrapped at a full turn: 359.5 + 1 gives 0.5, not 360.5.
  roller->reward.rays->rotation = 359.5;
  frames(1);
  EXPECT_DOUBLE_EQ(roller->reward.rays->rotation, 0.5);
}

TEST_F(RollerTest, UnknownBoxesLeaveTheRollerIdle) {
  ::testing::internal::CaptureStdout();
  roller->openBox("gold", 1);
  roller->openBox("random", 7);
  // Rolling with no box opened must do nothing. The lucky tier 7 before it must not add its 25 × 7
  // to the luck either.
  roller->roll();
  frames(2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(roller->busy());
  EXPECT_FALSE(roller->rolling);
  EXPECT_EQ(game->data.bonusLuck, 0);
}

// Set KZ_SHOTS_DIR to keep the pictures of a roll and of its reward.
TEST_F(RollerTest, ScreensOfARollAndItsReward) {
  const char* dir = std::getenv("KZ_SHOTS_DIR");
  if (!dir) GTEST_SKIP() << "KZ_SHOTS_DIR not set";
  game->data.korvelCoin = 5000;
  roller->openBox("random", 3);
  frames(40);
  engine::saveScreenshot(std::string(dir) + "/roller-rolling.png");
  tap("rollerStrip");
  // Two taps bring the speed down to 6. Waiting until it reaches 1.2 aims for the moment when the
  // box shows its middle frame.
  tap("rollerStrip");
  while (roller->speed > 1.2) frames(1);
  engine::saveScreenshot(std::string(dir) + "/roller-opening.png");
  frames(120);  // the unlock notice has faded
  engine::saveScreenshot(std::string(dir) + "/roller-reward.png");
  tap("rewardClaim");
  // Rigged because a plain draw would seldom show it: this shootball weighs 0.25 in a total of
  // 385.5 without luck.
  openRigged("sball", 2, shootball(17));
  toRewardScreen();
  frames(20);
  engine::saveScreenshot(std::string(dir) + "/roller-reward-legendary.png");
}

}  // namespace
