#include "modules/combat/CharacterData.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/log.h"
#include "modules/core/format.h"

namespace kz {
namespace {

// Rows 1 to 22 are the 22 characters of the older save layout, in their old
// order: ownership and spare counts move over by name, and the character a
// player wore (a row number) is still the same one. The rows after them are
// the characters added since.
constexpr std::string_view kNames[] = {
    // Base: the two starters every player owns
    "Vill M", "Vill F",
    // Common
    "Cloyn", "Dugoo", "Hoftin", "Ivyer", "Lizzey", "Loizey", "Museu", "Nil", "Yutro",
    // Rare
    "Bloyn", "Elsyo", "Jombe", "Poptal", "Ricon", "Risoe", "Tetsy", "Yasez", "Yusony",
    "Janisero", "Quna", "Gurlo", "Feyna", "Tozar",
    // Epic
    "Dravo", "Minsy", "Selva", "Orbun", "Zirra", "Krago", "Ulvie", "Thoxy", "Neya",
    "Baldo", "Ysola", "Vorky", "Lunja", "Draxo",
    // Legendary
    "Aurya", "Korvax", "Solvey", "Drakoon",
};
static_assert(std::size(kNames) == 43);

std::string_view rarityOfRow(int row) {
  if (row <= 2) return "Base";
  if (row <= 11) return "Common";
  if (row <= 25) return "Rare";
  if (row <= 39) return "Epic";
  return "Legendary";
}

// Odd rows are men and even rows women; the character art is drawn to match.
std::string_view genderOfRow(int row) { return row % 2 == 1 ? "M" : "F"; }

std::string imageOfRow(int row) {
  char file[32];
  std::snprintf(file, sizeof file, "char_%02d.png", row);
  return file;
}

// The rarity multiplies one maximum, chosen by gender.
std::string bonusText(const TextTable& lang, std::string_view rarity, std::string_view gender) {
  const double factor = rarityFactor(rarity);
  const std::string& stat = gender == "M" ? lang["max_health"] : lang["max_shield"];
  const std::string line = factor > 1 ? bonusLine(std::round((factor - 1) * 100), stat) : lang["no_bonus"];
  return lang["gender_bonus"] + ":\n" + line;
}

}  // namespace

double rarityFactor(std::string_view rarity) {
  if (rarity == "Base") return 1;
  if (rarity == "Common") return 1.25;
  if (rarity == "Rare") return 1.75;
  if (rarity == "Epic") return 2;
  if (rarity == "Legendary") return 2.5;
  engine::logOnce("ERROR: unknown rarity \"" + std::string(rarity) + "\"; counting it as Base");
  return 1;
}

std::string bonusLine(double percent, const std::string& word) {
  return "+" + shortNumber(percent) + "% " + word;
}

CharacterData::CharacterData(const TextTable& lang) {
  for (int row = 1; row <= int(std::size(kNames)); ++row) {
    nameList_.emplace_back(kNames[row - 1]);
    rarityList_.emplace_back(rarityOfRow(row));
    imageList_.push_back(imageOfRow(row));
    genderList_.emplace_back(genderOfRow(row));
    bonusList_.push_back(bonusText(lang, rarityList_.back(), genderList_.back()));
  }
}

std::size_t CharacterData::indexOf(int row) const {
  if (row >= 1 && row <= count()) return std::size_t(row - 1);
  engine::logOnce("ERROR: no character in row " + std::to_string(row) + "; using row 1");
  return 0;
}

const std::string& CharacterData::name(int row) const { return nameList_[indexOf(row)]; }
const std::string& CharacterData::rarity(int row) const { return rarityList_[indexOf(row)]; }
const std::string& CharacterData::image(int row) const { return imageList_[indexOf(row)]; }
const std::string& CharacterData::gender(int row) const { return genderList_[indexOf(row)]; }
const std::string& CharacterData::bonus(int row) const { return bonusList_[indexOf(row)]; }
double CharacterData::rarityFactor(int row) const { return kz::rarityFactor(rarity(row)); }
std::string CharacterData::spritePath(int row) const { return "images/Characters/Sprite/" + image(row); }
std::string CharacterData::iconPath(int row) const { return "images/Characters/Icon/" + image(row); }

int CharacterData::rowOf(std::string_view name) const {
  for (int row = 1; row <= count(); ++row)
    if (nameList_[std::size_t(row - 1)] == name) return row;
  return 0;
}

}  // namespace kz
