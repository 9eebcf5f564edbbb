/*
 * Holds the fixed tables that give rarity and tier words their values, and the row store behind
 * the item catalogues. Positions and rows count from 1, which leaves 0 to mean not found. Lookups
 * that must return an entry log a miss and use the first one; searches for a number return 0
 * silently.
 */
#include "modules/combat/items.h"

#include "engine/log.h"
#include "modules/core/format.h"

namespace kz {
namespace {

// The order matters: a word's position is its index plus one, so Rare at index 2 is position 3.
constexpr std::array<Rarity, 5> kRarities{{
    {"Base", "starter", 1, {0.6, 0.6, 0.6, 1}, 66667, 66667},
    {"Common", "common", 1.25, {0.1, 1, 0.1, 1}, 421, 216},
    {"Rare", "rare", 1.75, {0.25, 0.25, 1, 1}, 6750, 3456},
    {"Epic", "epic", 2, {0.8, 0, 0.5, 1}, 34170, 17496},
    {"Legendary", "legendary", 2.5, {1, 0.5, 0, 1}, 108000, 55296},
}};

constexpr std::array<Tier, 5> kTiers{{
    {"I", 0.2, 1},
    {"II", 0.4, 1.5},
    {"III", 0.6, 2},
    {"IV", 0.8, 2.5},
    {"V", 1, 3},
}};

}  // namespace

std::string_view kindWord(ItemKind kind) { return kind == ItemKind::Character ? "character" : "shootball"; }

const std::array<Rarity, 5>& rarities() { return kRarities; }

const Rarity& rarityOf(std::string_view word) {
  // Position 0 tests as false, so an unknown word falls through to the log.
  if (int position = rarityPosition(word)) return kRarities[std::size_t(position - 1)];
  engine::logOnce("ERROR: unknown rarity \"" + std::string(word) + "\"; reading it as Base");
  return kRarities[0];
}

int rarityPosition(std::string_view word) {
  for (std::size_t i = 0; i < kRarities.size(); ++i)
    if (kRarities[i].word == word) return int(i) + 1;
  return 0;
}

const Tier& tierOf(std::string_view numeral) {
  for (const Tier& tier : kTiers)
    if (tier.numeral == numeral) return tier;
  engine::logOnce("ERROR: unknown shootball tier \"" + std::string(numeral) + "\"; reading it as I");
  return kTiers[0];
}

std::string bonusLine(double percent, const std::string& word) {
  return "+" + shortNumber(percent) + "% " + word;
}

// The three lists must grow together, since one index reads the same item in each.
void ItemCatalogue::addRow(std::string_view name, std::string_view rarity, std::string bonus) {
  nameList_.emplace_back(name);
  rarityList_.emplace_back(rarity);
  bonusList_.push_back(std::move(bonus));
}

// Row 3 gives index 2; a row out of range gives index 0, so reads need at least one row added.
std::size_t ItemCatalogue::indexOf(int row) const {
  if (row >= 1 && row <= count()) return std::size_t(row - 1);
  engine::logOnce("ERROR: no " + std::string(kindWord(kind_)) + " in row " + std::to_string(row) + "; using row 1");
  return 0;
}

const std::string& ItemCatalogue::name(int row) const { return nameList_[indexOf(row)]; }
const std::string& ItemCatalogue::rarity(int row) const { return rarityList_[indexOf(row)]; }
const std::string& ItemCatalogue::bonus(int row) const { return bonusList_[indexOf(row)]; }

// The match is exact, and the first of any duplicate names wins.
int ItemCatalogue::rowOf(std::string_view name) const {
  for (int row = 1; row <= count(); ++row)
    if (nameList_[std::size_t(row - 1)] == name) return row;
  return 0;
}

}  // namespace kz
