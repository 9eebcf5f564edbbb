#include "modules/combat/characterdata.h"

#include <cmath>
#include <iterator>

#include "art/manifest.h"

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
static_assert(std::size(kNames) == art::characterImages.size(), "a picture and a gender for every character");

std::string_view rarityOfRow(int row) {
  if (row <= 2) return "Base";
  if (row <= 11) return "Common";
  if (row <= 25) return "Rare";
  if (row <= 39) return "Epic";
  return "Legendary";
}

// The rarity multiplies one maximum, chosen by gender.
std::string bonusText(const TextTable& lang, std::string_view rarity, std::string_view gender) {
  const double factor = rarityOf(rarity).factor;
  const std::string& stat = gender == "M" ? lang["max_health"] : lang["max_shield"];
  const std::string line = factor > 1 ? bonusLine(std::round((factor - 1) * 100), stat) : lang["no_bonus"];
  return lang["gender_bonus"] + ":\n" + line;
}

}  // namespace

CharacterData::CharacterData(const TextTable& lang) : ItemCatalogue(ItemKind::Character) {
  for (int row = 1; row <= int(std::size(kNames)); ++row) {
    const art::CharacterImage& art = art::characterImages[std::size_t(row - 1)];
    const std::string_view rarity = rarityOfRow(row);
    imageList_.emplace_back(art.file);
    genderList_.emplace_back(1, art.gender);
    addRow(kNames[row - 1], rarity, bonusText(lang, rarity, genderList_.back()));
  }
}

const std::string& CharacterData::image(int row) const { return imageList_[indexOf(row)]; }
const std::string& CharacterData::gender(int row) const { return genderList_[indexOf(row)]; }
double CharacterData::rarityFactor(int row) const { return rarityOf(rarity(row)).factor; }
std::string CharacterData::spritePath(int row) const { return "images/Characters/Sprite/" + image(row); }
std::string CharacterData::iconPath(int row) const { return "images/Characters/Icon/" + image(row); }

}  // namespace kz
