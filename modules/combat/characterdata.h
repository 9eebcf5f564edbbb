#pragma once
#include <string>
#include <vector>

#include "langs/lang.h"
#include "modules/combat/items.h"

namespace kz {

// The 43 playable characters. A character's rarity multiplies one maximum,
// chosen by gender: health for "M", shield for "F".
class CharacterData : public ItemCatalogue {
 public:
  explicit CharacterData(const TextTable& lang);

  // Parallel to the rows, index = row - 1.
  const std::vector<std::string>& imageList() const { return imageList_; }
  const std::vector<std::string>& genderList() const { return genderList_; }

  const std::string& image(int row) const;
  const std::string& gender(int row) const;
  double rarityFactor(int row) const;
  std::string spritePath(int row) const;  // body sprite sheet
  std::string iconPath(int row) const;    // portrait

 private:
  std::vector<std::string> imageList_, genderList_;
};

}  // namespace kz
