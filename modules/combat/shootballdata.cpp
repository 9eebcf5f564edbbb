/*
 * Keeps the fixed table of shootballs and turns it into catalogue rows with a card text in the
 * given language. The constructor walks the table once, filling the base catalogue and the tier
 * and colour lists side by side. Later lookups turn a row number, counted from 1, into an index
 * shared by all of them.
 */
#include "modules/combat/shootballdata.h"

#include <iterator>

namespace kz {
namespace {

// One line of a bonus text: a percentage and the text key of what it raises.
struct Bonus {
  double percent;
  std::string_view wordKey;
};

// The views point at string literals, so they stay valid for the whole run. Unless specialsOnly is
// set, the card shows just the first special.
struct Row {
  std::string_view name, tier, rarity;
  engine::Color color;
  double tierBonusPercent;      // 0: the tier line reads "No Bonus"
  std::vector<Bonus> specials;  // empty: the special line reads "No Bonus"
  bool specialsOnly = false;    // no tier section, one line per special
  bool endsWithEmptyLine = false;
};

// The card texts only; the damage a shootball really adds comes from its rarity and tier.
const Row kRows[] = {
    {"Sampli", "I", "Base", {0, 1, 0}, 0, {}},
    {"Blower", "I", "Common", {1, 1, 0}, 20, {}},
    {"Skye", "I", "Common", {0, 1, 1}, 20, {}},
    {"Groce", "II", "Common", {0.2f, 0.2f, 0}, 20, {}},
    {"Poaz", "II", "Common", {1, 0.7f, 0.2f}, 40, {}},
    {"Pumba", "II", "Common", {0.5f, 0.5f, 0.5f}, 40, {}},
    {"Deval", "II", "Common", {1, 0.1f, 0.1f}, 40, {}},
    {"Pinkz", "II", "Common", {1, 0.3f, 1}, 40, {}},
    {"Seasm", "III", "Rare", {0, 0.2f, 0.2f}, 60, {{5, "bonus_damage"}}},
    {"Nil", "III", "Rare", {0.05f, 0.7f, 0.4f}, 60, {{5, "bonus_crit"}}},
    {"Yuin", "III", "Rare", {0, 0.2f, 1}, 60, {{5, "bonus_shoot"}}},
    {"Stoni", "III", "Epic", {0.54f, 0.32f, 0.17f}, 60, {{15, "bonus_damage"}}},
    {"Elsyo", "IV", "Epic", {0.77f, 0.54f, 0.1f}, 80, {{10, "bonus_shoot"}}},
    {"Kırdat", "IV", "Epic", {0.32f, 0.17f, 0.54f}, 80, {{10, "bonus_double"}}},
    {"Popmil", "IV", "Epic", {0.8f, 0.7f, 0.2f}, 80, {{10, "bonus_crit"}}},
    {"Zeyta", "IV", "Legendary", {0.6f, 0.2f, 1}, 0,
     {{100, "bonus_damage"}, {15, "bonus_crit"}, {15, "bonus_double"}, {40, "bonus_shoot"}}, true},
    {"Flacko", "V", "Legendary", {1, 0.2f, 0}, 0,
     {{150, "bonus_damage"}, {25, "bonus_crit"}, {25, "bonus_double"}}, true, true},
};
// A ball's place in the table is its number in the save record and in its image name, so inserting
// or reordering rows would change which ball a saved number means.
static_assert(std::size(kRows) == 17);

std::string bonusLineOf(const TextTable& lang, const Bonus& bonus) {
  return bonusLine(bonus.percent, lang[bonus.wordKey]);
}

// Each line brings its own leading line break, so the text ends without one unless the row asks
// for it: Flacko gets the heading, three bonuses and a final break.
std::string specialsOnlyText(const TextTable& lang, const Row& row) {
  std::string text = lang["special_bonus"] + ":";
  for (const Bonus& special : row.specials) text += "\n" + bonusLineOf(lang, special);
  if (row.endsWithEmptyLine) text += "\n";
  return text;
}

// Two headed sections with a blank line between. Yuin shows 60 percent damage as tier bonus and 5
// percent shoot as special; Sampli, with 0 and no specials, shows no_bonus in both.
std::string bonusText(const TextTable& lang, const Row& row) {
  if (row.specialsOnly) return specialsOnlyText(lang, row);
  const std::string tierLine =
      row.tierBonusPercent > 0 ? bonusLineOf(lang, {row.tierBonusPercent, "bonus_damage"}) : lang["no_bonus"];
  const std::string specialLine = row.specials.empty() ? lang["no_bonus"] : bonusLineOf(lang, row.specials.front());
  return lang["tier_bonus"] + ":\n" + tierLine + "\n\n" + lang["special_bonus"] + ":\n" + specialLine;
}

}  // namespace

// All three appends must happen for each row, or the lists would stop matching. The texts are
// built here, so they stay in this language for the object's life.
ShootballData::ShootballData(const TextTable& lang) : ItemCatalogue(ItemKind::Shootball) {
  for (const Row& row : kRows) {
    tierList_.emplace_back(row.tier);
    colorList_.push_back(row.color);
    addRow(row.name, row.rarity, bonusText(lang, row));
  }
}

const std::string& ShootballData::tier(int row) const { return tierList_[indexOf(row)]; }
const engine::Color& ShootballData::color(int row) const { return colorList_[indexOf(row)]; }
// Only rarity and tier count, so Blower and Skye, both Common of tier I, get the same factor.
double ShootballData::damageFactor(int row) const {
  return rarityOf(rarity(row)).factor + tierOf(tier(row)).damageAddition;
}
// The index counts from 0 and the image files from 1, hence the + 1: row 3 has index 2 and gives
// Shootball_3.png.
std::string ShootballData::imagePath(int row) const {
  return "images/Shootballs/Shootball_" + std::to_string(indexOf(row) + 1) + ".png";
}

}  // namespace kz
