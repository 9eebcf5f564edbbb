#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

using TextEntries = std::map<std::string, std::string, std::less<>>;

// Every word the game shows, by text key, in one language. Both languages carry
// the same keys; some texts are pieces of a sentence and keep their spaces.
class TextTable {
 public:
  TextTable(std::string code, TextEntries entries);

  // A missing key is logged once and answers with the key itself, so a screen
  // still shows something readable.
  const std::string& operator[](std::string_view key) const;
  bool has(std::string_view key) const;
  const std::string& code() const { return code_; }
  const TextEntries& entries() const { return entries_; }

 private:
  std::string code_;
  TextEntries entries_;
  mutable std::set<std::string, std::less<>> missingKeys_;
};

// The table of a language code, "en" or "tr"; any other code logs and gives English.
const TextTable& textTable(std::string_view code);

// Builders of the two tables (langs/en.cpp, langs/tr.cpp); textTable() keeps one of each.
TextTable englishTable();
TextTable turkishTable();

// Sentences put together from pieces. Each language's pieces carry its own word
// order and spacing, so these only join them.

// "STAGE 3\nWAVE 2"
std::string waveBanner(const TextTable& lang, int level, int wave);
// "REMAINING ENEMY: 7"
std::string enemyCounter(const TextTable& lang, int enemiesLeft);
// "S4" on the travel map
std::string levelMark(const TextTable& lang, int level);
// "WAVE 2" in the level panel
std::string waveMark(const TextTable& lang, int wave);
// "Upgrade Points: 3"
std::string upgradePointsLine(const TextTable& lang, int points);
// "TIER - II"
std::string tierLine(const TextTable& lang, std::string_view tierNumeral);
// "Do you want to purchase <item> for <price> Korvel Coin?", the price as shown (dotted: 1.250).
std::string purchaseQuestion(const TextTable& lang, std::string_view itemName, std::string_view price);
// "<item> UNLOCKED!"
std::string unlockNotice(const TextTable& lang, std::string_view itemName);
// A skill description: the pieces "<prefix>1", "<prefix>2", ... with one value
// between each pair, e.g. prefix "shield_info_" and values {"12", "10"}. A value
// may be any text ("27-33"); shortNumber() gives the usual form of a number.
// Descriptions without numbers ("splitter_info") are single texts: read them directly.
std::string skillInfo(const TextTable& lang, std::string_view piecePrefix,
                      const std::vector<std::string>& values);

}  // namespace kz
