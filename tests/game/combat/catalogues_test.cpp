/*
 * Pins the contents of the character and shootball catalogues, so that a row moved, renamed or
 * repriced by accident fails a test. Both are read by row number starting at 1, and a name is
 * turned back into its row with rowOf. The tests share one catalogue per kind and language, built
 * from that language's text table, and compare it with expected rows, counts and bonus texts. One
 * test carries the rows through save migration, and the last reads rows outside the tables.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"
#include "modules/core/data.h"

namespace kz {
namespace {

// Built on the first call and kept until the program ends, so the tests share one const object and
// the returned reference stays valid. The three accessors below work the same way.
const CharacterData& englishCharacters() {
  static const CharacterData data(textTable("en"));
  return data;
}
const CharacterData& turkishCharacters() {
  static const CharacterData data(textTable("tr"));
  return data;
}
const ShootballData& englishShootballs() {
  static const ShootballData data(textTable("en"));
  return data;
}
const ShootballData& turkishShootballs() {
  static const ShootballData data(textTable("tr"));
  return data;
}

// A rarity that never occurs gets no entry, so comparing the whole map also fails on an unexpected
// or misspelt rarity.
std::map<std::string, int> countByRarity(const std::vector<std::string>& rarities) {
  std::map<std::string, int> counts;
  for (const std::string& rarity : rarities) ++counts[rarity];
  return counts;
}

// Counts letters in UTF-8 text by skipping continuation bytes, whose top two bits are 10. The ş of
// "Aşama" is the bytes C5 9F: C5 counts, 9F masked with C0 gives 80 and does not, so the six bytes
// make five letters.
std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

TEST(CharacterData, RowsFollowTheRarityBlocks) {
  const CharacterData& data = englishCharacters();
  ASSERT_EQ(data.count(), 43);
  for (const auto* list : {&data.nameList(), &data.rarityList(), &data.imageList(), &data.genderList(),
                           &data.bonusList()})
    EXPECT_EQ(list->size(), 43u);
  // First row of each block. They agree with the counts checked below: 3 + 9 = 12, 12 + 14 = 26,
  // 26 + 14 = 40, and 40 + 4 = 44 is one past the last row.
  const std::pair<int, const char*> blockStarts[] = {{1, "Base"}, {3, "Common"}, {12, "Rare"}, {26, "Epic"},
                                                     {40, "Legendary"}};
  for (auto [row, rarity] : blockStarts) EXPECT_EQ(data.rarity(row), rarity) << row;
  // The parentheses around the expected map keep the commas inside its braces from being taken as
  // separators of macro arguments.
  EXPECT_EQ(countByRarity(data.rarityList()),
            (std::map<std::string, int>{{"Base", 2}, {"Common", 9}, {"Rare", 14}, {"Epic", 14}, {"Legendary", 4}}));
  EXPECT_EQ(data.name(1), "Vill M");
  EXPECT_EQ(data.name(2), "Vill F");
}

// Odd rows are M and even rows F, so inserting a single row would flip the gender of every row
// after it. File names pad the row to two digits: 7 gives char_07.png.
TEST(CharacterData, GendersAlternateAndImagesAreNumberedByRow) {
  const CharacterData& data = englishCharacters();
  for (int row = 1; row <= data.count(); ++row) {
    EXPECT_EQ(data.gender(row), row % 2 ? "M" : "F") << row;
    const std::string image = (row < 10 ? "char_0" : "char_") + std::to_string(row) + ".png";
    EXPECT_EQ(data.image(row), image);
  }
  EXPECT_EQ(data.spritePath(43), "images/Characters/Sprite/char_43.png");
  EXPECT_EQ(data.iconPath(7), "images/Characters/Icon/char_07.png");
}

TEST(CharacterData, KeepsTheOldSaveNamesInTheirRowsAndEveryNameIsUnique) {
  const CharacterData& data = englishCharacters();
  const char* oldNames[] = {"Vill M", "Vill F", "Cloyn", "Dugoo",  "Hoftin", "Ivyer", "Lizzey",   "Loizey",
                            "Museu",  "Nil",    "Yutro", "Bloyn",  "Elsyo",  "Jombe", "Poptal",   "Ricon",
                            "Risoe",  "Tetsy",  "Yasez", "Yusony", "Janisero", "Quna"};
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(data.rowOf(oldNames[row - 1]), row) << oldNames[row - 1];
  // A set drops duplicates, so 43 entries mean that each name leads rowOf to a single row.
  EXPECT_EQ(std::set<std::string>(data.nameList().begin(), data.nameList().end()).size(), 43u);
  EXPECT_EQ(data.rowOf("Vill F"), 2);
  // The lookup is case-sensitive and answers 0 for an unknown name, which cannot be mistaken for a
  // row.
  EXPECT_EQ(data.rowOf("vill f"), 0);
  EXPECT_EQ(data.rowOf(""), 0);
}

// A "2.3" save keeps the row number of the character worn: whichever of the
// 22 old rows a player wore, after the migration they wear that same
// character, and own it.
TEST(CharacterData, AMigratedPlayerWearsTheCharacterTheyWoreBefore) {
  const CharacterData& data = englishCharacters();
  const std::vector<std::string> shootballs = englishShootballs().nameList();
  const auto& oldOrder = oldCharacterOrder();
  for (int worn = 1; worn <= 22; ++worn) {
    SCOPED_TRACE(oldOrder[std::size_t(worn - 1)]);
    nlohmann::json owned = nlohmann::json::array();
    // Just one flag is true, at the worn row: for row 3 the list starts false, false, true.
    // Ownership that slipped to a neighbouring row would therefore fail the owns check.
    for (int row = 1; row <= 22; ++row) owned.push_back(row == worn);
    const nlohmann::json old{{"version", "2.3"}, {"curCharacter", worn}, {"characters", owned}};
    const SaveRecord r = migrateRecord(old, data.nameList(), shootballs);
    ASSERT_EQ(r.curCharacter, worn);
    EXPECT_EQ(data.name(r.curCharacter), oldOrder[std::size_t(worn - 1)]);
    EXPECT_TRUE(r.owns(r.characters, data.name(r.curCharacter)));
  }
}

// The rows sample both genders: M rows gain health and F rows shield, by an amount set by rarity.
// The factor is one plus the bonus, so +150% in row 42 reads as 2.5.
TEST(CharacterData, BonusTextStatesWhatRarityAndGenderDo) {
  const CharacterData& en = englishCharacters();
  EXPECT_EQ(en.bonus(1), "Gender Bonus:\nNo Bonus");
  EXPECT_EQ(en.bonus(3), "Gender Bonus:\n+25% Max Health");
  EXPECT_EQ(en.bonus(12), "Gender Bonus:\n+75% Max Shield");
  EXPECT_EQ(en.bonus(27), "Gender Bonus:\n+100% Max Health");
  EXPECT_EQ(en.bonus(42), "Gender Bonus:\n+150% Max Shield");
  EXPECT_EQ(turkishCharacters().bonus(3), "Irk Bonusu:\n+25% Maks Can");
  EXPECT_EQ(turkishCharacters().bonus(42), "Irk Bonusu:\n+150% Maks Kalkan");
  EXPECT_DOUBLE_EQ(en.rarityFactor(42), 2.5);
}

TEST(CharacterData, BonusTextsFitTheirCardBox) {
  // 20-point text in a 250 x 150 box: six lines of about 22 letters.
  for (const CharacterData* data : {&englishCharacters(), &turkishCharacters()}) {
    for (const std::string& text : data->bonusList()) {
      std::istringstream lines(text);
      int lineCount = 0;
      // Width is measured in letters because Turkish ones may take two bytes. Blank lines count
      // towards the height, while a newline at the very end adds no line.
      for (std::string line; std::getline(lines, line); ++lineCount) EXPECT_LE(codePoints(line), 22u) << line;
      EXPECT_LE(lineCount, 6) << text;
    }
  }
}

TEST(ShootballData, RowsAndTheirFactors) {
  const ShootballData& data = englishShootballs();
  ASSERT_EQ(data.count(), 17);
  for (std::size_t size : {data.nameList().size(), data.tierList().size(), data.rarityList().size(),
                           data.colorList().size(), data.bonusList().size()})
    EXPECT_EQ(size, 17u);
  EXPECT_EQ(countByRarity(data.rarityList()),
            (std::map<std::string, int>{{"Base", 1}, {"Common", 7}, {"Rare", 3}, {"Epic", 4}, {"Legendary", 2}}));
  EXPECT_EQ(data.name(17), "Flacko");
  EXPECT_EQ(data.tier(17), "V");
  EXPECT_EQ(data.rarity(17), "Legendary");
  // Names match exactly: the dotless ı is a different letter from i, so the plain spelling finds
  // nothing.
  EXPECT_EQ(data.rowOf("Kırdat"), 14);
  EXPECT_EQ(data.rowOf("Kirdat"), 0);
  EXPECT_EQ(data.color(10), (engine::Color{0.05f, 0.7f, 0.4f, 1}));
  EXPECT_EQ(data.imagePath(5), "images/Shootballs/Shootball_5.png");
  EXPECT_EQ(std::set<std::string>(data.nameList().begin(), data.nameList().end()).size(), 17u);

  // Where two listed rows share a factor they are the ends of a run, such as 4 and 8; the rows
  // between are not checked. The tolerance allows for binary rounding.
  const std::pair<int, double> damageFactors[] = {{1, 1.2},  {2, 1.45}, {3, 1.45}, {4, 1.65},  {8, 1.65}, {9, 2.35},
                                                  {11, 2.35}, {12, 2.6}, {13, 2.8}, {15, 2.8}, {16, 3.3}, {17, 3.5}};
  for (auto [row, factor] : damageFactors) EXPECT_NEAR(data.damageFactor(row), factor, 1e-12) << row;
}

// Comparison is exact, down to the blank line between the two blocks and the newline that ends row
// 17. Rows 16 and 17 have no tier block.
TEST(ShootballData, BonusTexts) {
  const ShootballData& en = englishShootballs();
  EXPECT_EQ(en.bonus(1), "Tier Bonus:\nNo Bonus\n\nSpecial Bonus:\nNo Bonus");
  EXPECT_EQ(en.bonus(2), "Tier Bonus:\n+20% Damage\n\nSpecial Bonus:\nNo Bonus");
  EXPECT_EQ(en.bonus(10), "Tier Bonus:\n+60% Damage\n\nSpecial Bonus:\n+5% Crit Chance");
  EXPECT_EQ(en.bonus(14), "Tier Bonus:\n+80% Damage\n\nSpecial Bonus:\n+10% DS Chance");
  EXPECT_EQ(en.bonus(16), "Special Bonus:\n+100% Damage\n+15% Crit Chance\n+15% DS Chance\n+40% Shoot Speed");
  EXPECT_EQ(en.bonus(17), "Special Bonus:\n+150% Damage\n+25% Crit Chance\n+25% DS Chance\n");
  EXPECT_EQ(turkishShootballs().bonus(11), "Aşama Bonusu:\n+60% Hasar\n\nÖzel Bonus:\n+5% Saldırı Hızı");
}

// Ownership in a save is looked up by character name, so names must not change with the language.
// Each bonus text must differ, so a row left untranslated fails, even one that grants no bonus.
TEST(Catalogues, TurkishBuildsDifferOnlyInBonusTexts) {
  const CharacterData &enChars = englishCharacters(), &trChars = turkishCharacters();
  EXPECT_EQ(enChars.nameList(), trChars.nameList());
  EXPECT_EQ(enChars.rarityList(), trChars.rarityList());
  EXPECT_EQ(enChars.imageList(), trChars.imageList());
  EXPECT_EQ(enChars.genderList(), trChars.genderList());
  for (int row = 1; row <= enChars.count(); ++row) EXPECT_NE(enChars.bonus(row), trChars.bonus(row)) << row;

  const ShootballData &enBalls = englishShootballs(), &trBalls = turkishShootballs();
  EXPECT_EQ(enBalls.nameList(), trBalls.nameList());
  EXPECT_EQ(enBalls.tierList(), trBalls.tierList());
  EXPECT_EQ(enBalls.rarityList(), trBalls.rarityList());
  EXPECT_EQ(enBalls.colorList(), trBalls.colorList());
  for (int row = 1; row <= enBalls.count(); ++row) EXPECT_NE(enBalls.bonus(row), trBalls.bonus(row)) << row;
}

TEST(Catalogues, RowsOutsideTheCatalogueReadRowOne) {
  // Capture has to start before the reads, since the error messages go to standard output as each
  // bad row is asked for.
  testing::internal::CaptureStdout();
  // Row 0 is also what rowOf returns for an unknown name, so a caller that skips that check gets
  // row 1's data and not a failure.
  EXPECT_EQ(englishCharacters().name(0), "Vill M");
  EXPECT_EQ(englishCharacters().bonus(44), englishCharacters().bonus(1));
  EXPECT_EQ(englishShootballs().name(-3), "Sampli");
  EXPECT_EQ(englishShootballs().imagePath(99), "images/Shootballs/Shootball_1.png");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("ERROR: no character in row 44; using row 1"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR: no shootball in row -3; using row 1"), std::string::npos) << log;
}

}  // namespace
}  // namespace kz
