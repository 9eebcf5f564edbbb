#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "langs/lang.h"

namespace kz {

// What a tier adds to a shootball's damage factor: "I" 0.2 up to "V" 1; an
// unknown tier logs and adds nothing.
double tierAddition(std::string_view tier);

// The 17 kinds of shootball. Rows run from 1 and never move: the save record
// keeps the chosen row by number and owned shootballs by name.
class ShootballData {
 public:
  explicit ShootballData(const TextTable& lang);

  // Parallel lists, index = row - 1.
  const std::vector<std::string>& nameList() const { return nameList_; }
  const std::vector<std::string>& tierList() const { return tierList_; }
  const std::vector<std::string>& rarityList() const { return rarityList_; }
  const std::vector<engine::Color>& colorList() const { return colorList_; }
  const std::vector<std::string>& bonusList() const { return bonusList_; }

  // By row number, 1 to count(); a row outside the catalogue logs once and reads row 1.
  const std::string& name(int row) const;
  const std::string& tier(int row) const;
  const std::string& rarity(int row) const;
  const engine::Color& color(int row) const;
  const std::string& bonus(int row) const;
  // The multiplier of the player's average damage: rarity factor plus tier addition.
  double damageFactor(int row) const;
  std::string imagePath(int row) const;

  int count() const { return int(nameList_.size()); }
  // The row of a name, or 0 when no shootball has it.
  int rowOf(std::string_view name) const;

 private:
  std::size_t indexOf(int row) const;

  std::vector<std::string> nameList_, tierList_, rarityList_, bonusList_;
  std::vector<engine::Color> colorList_;
};

}  // namespace kz
