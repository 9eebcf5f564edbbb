/*
 * Looks texts up by key and joins them with numbers and names into the lines a screen shows.
 * textTable() picks the language, and the joiners read their words through operator[] of the table
 * they are given, so a missing key does not stop a line: the key stands in its place.
 */
#include "langs/lang.h"

#include "engine/log.h"

namespace kz {

TextTable::TextTable(std::string code, TextEntries entries)
    : code_(std::move(code)), entries_(std::move(entries)) {}

const std::string& TextTable::operator[](std::string_view key) const {
  if (auto found = entries_.find(key); found != entries_.end()) return found->second;
  engine::logOnce("ERROR: missing text key: " + std::string(key));
  // The caller gets a reference, so the key must live on in the table. A set's elements stay put
  // while others are added, and a repeated key gives back the element already there.
  return *missingKeys_.emplace(key).first;
}

bool TextTable::has(std::string_view key) const { return entries_.contains(key); }

const TextTable& textTable(std::string_view code) {
  // Both tables are built at the first call, whichever language it asks for, and last until the
  // program ends, so callers may keep the reference.
  static const TextTable english = englishTable();
  static const TextTable turkish = turkishTable();
  if (code == "tr") return turkish;
  if (code != "en") engine::logOnce("ERROR: unknown language \"" + std::string(code) + "\", using English");
  return english;
}

std::string waveBanner(const TextTable& lang, int level, int wave) {
  return lang["stage"] + " " + std::to_string(level) + "\n" + waveMark(lang, wave);
}

std::string enemyCounter(const TextTable& lang, int enemiesLeft) {
  return lang["remaining_enemy"] + ": " + std::to_string(enemiesLeft);
}

std::string levelMark(const TextTable& lang, int level) {
  return lang["stage_short"] + std::to_string(level);
}

std::string waveMark(const TextTable& lang, int wave) {
  return lang["wave"] + " " + std::to_string(wave);
}

std::string upgradePointsLine(const TextTable& lang, int points) {
  return lang["upgrade_points"] + ": " + std::to_string(points);
}

std::string tierLine(const TextTable& lang, std::string_view tierNumeral) {
  return lang["tier"] + " - " + std::string(tierNumeral);
}

std::string purchaseQuestion(const TextTable& lang, std::string_view itemName, std::string_view price) {
  return lang["item_purchase_1"] + std::string(itemName) + lang["item_purchase_2"] + std::string(price) +
         lang["item_purchase_3"];
}

std::string unlockNotice(const TextTable& lang, std::string_view itemName) {
  return std::string(itemName) + lang["item_unlocked"];
}

std::string skillInfo(const TextTable& lang, std::string_view piecePrefix,
                      const std::vector<std::string>& values) {
  const std::string prefix(piecePrefix);
  std::string text = lang[prefix + "1"];
  // Value i is followed by piece i + 2: "shield_info_" with 12 and 10 gives "Increases maximum
  // shield by 12% and shield regen by 10%." Without values only piece 1 is left.
  for (std::size_t i = 0; i < values.size(); ++i) text += values[i] + lang[prefix + std::to_string(i + 2)];
  return text;
}

}  // namespace kz
