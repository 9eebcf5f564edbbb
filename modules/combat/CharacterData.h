#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "langs/lang.h"

namespace kz {

// How much a rarity multiplies: a character's maximum health ("M") or shield
// ("F"), and, with the tier added, a shootball's damage. "Base" 1 up to
// "Legendary" 2.5; an unknown rarity logs and counts as 1.
double rarityFactor(std::string_view rarity);

// The 43 playable characters. Rows run from 1 and never move: the save record
// keeps the chosen row by number and owned characters by name.
class CharacterData {
 public:
  explicit CharacterData(const TextTable& lang);

  // Parallel lists, index = row - 1.
  const std::vector<std::string>& nameList() const { return nameList_; }
  const std::vector<std::string>& rarityList() const { return rarityList_; }
  const std::vector<std::string>& imageList() const { return imageList_; }
  const std::vector<std::string>& genderList() const { return genderList_; }
  const std::vector<std::string>& bonusList() const { return bonusList_; }

  // By row number, 1 to count(); a row outside the catalogue logs once and reads row 1.
  const std::string& name(int row) const;
  const std::string& rarity(int row) const;
  const std::string& image(int row) const;
  const std::string& gender(int row) const;
  const std::string& bonus(int row) const;
  double rarityFactor(int row) const;
  std::string spritePath(int row) const;  // body sprite sheet
  std::string iconPath(int row) const;    // portrait

  int count() const { return int(nameList_.size()); }
  // The row of a name, or 0 when no character has it.
  int rowOf(std::string_view name) const;

 private:
  std::size_t indexOf(int row) const;

  std::vector<std::string> nameList_, rarityList_, imageList_, genderList_, bonusList_;
};

// "+25% Max Health": the line format of the bonus texts on the market cards.
std::string bonusLine(double percent, const std::string& word);

}  // namespace kz
