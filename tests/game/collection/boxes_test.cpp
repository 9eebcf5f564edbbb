/*
 * Checks the table of boxes and the weights behind their draws against values written out by hand.
 * The first test walks the line-up in order and looks each box up again by type and row or tier,
 * so the list and the lookup must agree; the second reads the weights by row and rarity position.
 * Both finish with input that names nothing, with the log output captured.
 */
#include <gtest/gtest.h>

#include "langs/lang.h"
#include "modules/collection/boxes.h"
#include "modules/combat/items.h"

namespace {

TEST(BoxLineUp, TwelveBoxesInTheMarketsOrder) {
  struct Row {
    int number;
    const char* type;
    int rowOrTier;
    const char* englishName;
    double price;
  };
  const Row expected[] = {
      {1, "char", 1, "COMMON CHARACTER BOX", 500},       {2, "char", 2, "RARE CHARACTER BOX", 750},
      {3, "char", 3, "EPIC CHARACTER BOX", 1000},        {4, "char", 4, "LEGENDARY CHARACTER BOX", 1250},
      {5, "sball", 1, "COMMON SHOOTBALL BOX", 400},      {6, "sball", 2, "RARE SHOOTBALL BOX", 600},
      {7, "sball", 3, "EPIC SHOOTBALL BOX", 800},        {8, "sball", 4, "LEGENDARY SHOOTBALL BOX", 1000},
      {9, "random", 1, "T1 Random Lucky Box", 500},      {10, "random", 2, "T2 Random Lucky Box", 1000},
      {11, "random", 3, "T3 Random Lucky Box", 1500},    {12, "random", 4, "T4 Random Lucky Box", 2000},
  };
  const auto& en = kz::textTable("en");
  const auto& lineUp = kz::boxLineUp();
  for (std::size_t i = 0; i < lineUp.size(); ++i) {
    const kz::Box& box = lineUp[i];
    const Row& want = expected[i];
    SCOPED_TRACE(want.number);
    EXPECT_EQ(box.number, want.number);
    EXPECT_EQ(box.type, want.type);
    EXPECT_EQ(box.rowOrTier, want.rowOrTier);
    EXPECT_EQ(en[box.nameKey], want.englishName);
    EXPECT_EQ(box.price, want.price);
    EXPECT_EQ(box.imagePath(), "images/box_" + std::to_string(want.number) + ".png");
    // Addresses are compared, so the lookup must hand back the line-up's own entry, not an equal
    // copy.
    EXPECT_EQ(kz::findBox(box.type, box.rowOrTier), &box);
  }
  ::testing::internal::CaptureStdout();  // each is logged
  for (auto [type, id] : {std::pair{"char", 0}, {"char", 5}, {"random", 9}, {"gold", 1}, {"", 1}})
    EXPECT_EQ(kz::findBox(type, id), nullptr) << type << " " << id;
  ::testing::internal::GetCapturedStdout();
}

TEST(BoxChances, WeightsByRowAndRarity) {
  // A line per box row, a column per rarity position: row 1 holds 0 in column 5, so a common box
  // can't give that rarity.
  const double weights[4][5] = {{1, 100, 5, 1, 0}, {1, 50, 10, 1, 0.25}, {1, 50, 5, 2, 0.5}, {1, 50, 5, 1, 0.75}};
  for (int row = 1; row <= 4; ++row)
    for (int position = 1; position <= 5; ++position)
      EXPECT_EQ(kz::boxChance(row, position), weights[row - 1][position - 1]) << row << "," << position;
  // What is no rarity weighs nothing; a row outside the boxes reads row 1 (logged).
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(kz::boxChance(2, 0), 0);
  EXPECT_EQ(kz::boxChance(2, 6), 0);
  EXPECT_EQ(kz::boxChance(2, kz::rarityPosition("Mythic")), 0);
  EXPECT_EQ(kz::boxChance(2, kz::rarityPosition("base")), 0);
  // Common is position 2, which weighs 50 in rows 2 to 4; the 100 shows that row 9 read row 1.
  EXPECT_EQ(kz::boxChance(9, kz::rarityPosition("Common")), 100);
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
