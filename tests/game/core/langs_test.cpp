/*
 * Checks the English and Turkish text tables and the functions that build sentences from them. The
 * first tests hold the tables against each other and pin the fallback, the missing key behaviour
 * and chosen texts. The later ones pass a table and values to the composing functions and compare
 * whole sentences, which catches pieces joined in the wrong order or with a space lost.
 */
#include <gtest/gtest.h>

#include <string>

#include "langs/lang.h"

namespace kz {
namespace {

// Both helpers return references to the tables, which lets the fallback test compare addresses.
const TextTable& en() { return textTable("en"); }
const TextTable& tr() { return textTable("tr"); }

// The lead byte gives the length of a sequence, and each following byte must start with the bits
// 10. For "Ö", the bytes C3 96, C3 >> 5 is 6, so the length is 2, and 96 >> 6 is 2, so it passes.
bool isValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Length 0 marks a byte that cannot begin a sequence, such as a stray 96. The second test
    // stops a sequence cut off at the end of the text before the loop reads past it.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

TEST(TextTables, BothLanguagesHaveTheSameKeysAndRealTexts) {
  ASSERT_EQ(en().code(), "en");
  ASSERT_EQ(tr().code(), "tr");
  // With unique keys, equal counts plus every English key being found in Turkish mean that the key
  // sets are the same.
  ASSERT_EQ(en().entries().size(), tr().entries().size());
  EXPECT_GT(en().entries().size(), 150u);
  for (const auto& [key, text] : en().entries()) {
    // This must stop the test: a missing key answers with its own name, which would pass the
    // checks below as a valid, non-empty text.
    ASSERT_TRUE(tr().has(key)) << key;
    EXPECT_FALSE(text.empty()) << key;
    EXPECT_TRUE(isValidUtf8(text)) << key;
    EXPECT_TRUE(isValidUtf8(tr()[key])) << key;
    // The Turkish purchase question starts with the item's name: its first piece is empty.
    if (key != "item_purchase_1") {
      EXPECT_FALSE(tr()[key].empty()) << key;
    }
  }
}

TEST(TextTables, UnknownLanguageFallsBackToEnglish) {
  // Compares addresses, so the fallback has to be the English table itself and not a copy with
  // equal contents.
  EXPECT_EQ(&textTable("de"), &en());
  EXPECT_EQ(&textTable(""), &en());
}

TEST(TextTables, MissingKeyAnswersWithItselfAndLogsOnce) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(en().has("no_such_text_key"));
  EXPECT_EQ(en()["no_such_text_key"], "no_such_text_key");
  EXPECT_EQ(tr()["no_such_text_key"], "no_such_text_key");
  const std::string log = testing::internal::GetCapturedStdout();
  // The whole output is compared. One line for two lookups in two tables shows that the report is
  // made once per key, not once per table, and that has() reports nothing.
  EXPECT_EQ(log, "ERROR: missing text key: no_such_text_key\n");
}

TEST(TextTables, EnglishLabelsAreTheKeysInCapitals) {
  const std::pair<const char*, const char*> cases[] = {
      {"sell_one", "SELL ONE"},
      {"common_character_box", "COMMON CHARACTER BOX"},
      {"x_shoot", "X SHOOT"},
      {"remaining_enemy", "REMAINING ENEMY"},
      {"play", "PLAY"},
      {"starter", "STARTER"},
  };
  for (auto [key, text] : cases) EXPECT_EQ(en()[key], text) << key;
}

// Spaces at the ends of a piece belong to the text, because values are put between pieces. With
// 12, damage_info_1 and damage_info_2 give "Increases average damage by 12%." in English and
// "Ortalama hasarı %12 arttırır." in Turkish.
TEST(TextTables, WordedTextsKeepTheirExactForm) {
  struct Case {
    const char* key;
    const char* english;
    const char* turkish;
  };
  const Case cases[] = {
      {"profile_i", "(Stats, Skills & Spells)", "(Özellik, Yetenek & Büyü)"},
      {"crit_chance", "CRIT", "KRİTİK"},
      {"stage_short", "S", "B"},
      {"ne_korvel_coin", "You don't have enough\nKorvel Coin to purchase!", "Yetersiz Korvel Coin!"},
      {"purchase_success", "PURCHASE SUCCESSFULL!", "SATIN ALMA BAŞARILI!"},
      {"item_unlocked", " UNLOCKED!", " AÇILDI!"},
      {"damage_info_1", "Increases average damage by ", "Ortalama hasarı %"},
      {"damage_info_2", "%.", " arttırır."},
      {"barrier_info_1", "Creates a barrier that blocks ", " 15 saniye boyunca "},
      {"gender_bonus", "Gender Bonus", "Irk Bonusu"},
      {"profile", "PROFILE", "PROFİL"},
      {"legendary_shootball_box", "LEGENDARY SHOOTBALL BOX", "EFSANEVİ SALDIRI TOPU KUTUSU"},
      {"immune", "IMMUNE", "HASAR ALMAZ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(en()[c.key], c.english) << c.key;
    EXPECT_EQ(tr()[c.key], c.turkish) << c.key;
  }
}

TEST(ComposedSentences, PurchaseQuestionFollowsEachLanguagesOrder) {
  EXPECT_EQ(purchaseQuestion(en(), "COMMON CHARACTER BOX", "500"),
            "Do you want to purchase COMMON CHARACTER BOX for 500 Korvel Coin?");
  // The price is passed as finished text, so its grouping dot comes from the caller and appears
  // unchanged.
  EXPECT_EQ(purchaseQuestion(tr(), "Flacko", "165.888"),
            "Flacko adlı ürünü 165.888 Korvel Coin karşılığında satın almak istiyor musun?");
  EXPECT_EQ(unlockNotice(en(), "Zeyta"), "Zeyta UNLOCKED!");
  EXPECT_EQ(unlockNotice(tr(), "Kırdat"), "Kırdat AÇILDI!");
}

TEST(ComposedSentences, BannersMarksAndLines) {
  // The level comes before the wave in the arguments; different numbers make a swap visible.
  EXPECT_EQ(waveBanner(en(), 3, 2), "STAGE 3\nWAVE 2");
  EXPECT_EQ(waveBanner(tr(), 12, 5), "BÖLÜM 12\nDALGA 5");
  EXPECT_EQ(enemyCounter(en(), 7), "REMAINING ENEMY: 7");
  EXPECT_EQ(levelMark(en(), 1), "S1");
  EXPECT_EQ(levelMark(tr(), 12), "B12");
  EXPECT_EQ(waveMark(tr(), 4), "DALGA 4");
  EXPECT_EQ(upgradePointsLine(en(), 3), "Upgrade Points: 3");
  EXPECT_EQ(tierLine(en(), "II"), "TIER - II");
  EXPECT_EQ(tierLine(tr(), "V"), "AŞAMA - V");
}

TEST(ComposedSentences, SkillInfoPutsThePercentSignOnEachLanguagesSide) {
  // The second argument is the common start of the keys, and the values fill the gaps in the order
  // given. Two values need three pieces, and the percent sign belongs to the pieces, so each
  // language can put it before or after the number.
  EXPECT_EQ(skillInfo(en(), "shield_info_", {"12", "10"}),
            "Increases maximum shield by 12% and shield regen by 10%.");
  EXPECT_EQ(skillInfo(tr(), "shield_info_", {"12", "10"}),
            "Maksimum kalkan değerini %12 ve kalkan yenilemesini %10 arttırır.");
  // Three values of different kinds, among them the range "27-33", go in as plain text.
  EXPECT_EQ(skillInfo(en(), "shootballer_info_", {"4", "1", "27-33"}),
            "After cast shoots 4 shootballs, every 1 seconds shoots a shootball and deals 27-33 damage.");
  EXPECT_EQ(skillInfo(tr(), "heal_e_info_", {"17.6", "17.6"}), "Karakterin 17.6 can ve 17.6 kalkan yeniler.");
}

}  // namespace
}  // namespace kz
