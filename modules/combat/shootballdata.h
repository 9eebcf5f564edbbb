#pragma once
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "langs/lang.h"
#include "modules/combat/items.h"

namespace kz {

// The 17 kinds of shootball, each of a tier and a colour besides its rarity.
class ShootballData : public ItemCatalogue {
 public:
  explicit ShootballData(const TextTable& lang);

  // Parallel to the rows, index = row - 1.
  const std::vector<std::string>& tierList() const { return tierList_; }
  const std::vector<engine::Color>& colorList() const { return colorList_; }

  const std::string& tier(int row) const;
  const engine::Color& color(int row) const;
  // The multiplier of the player's average damage: rarity factor plus tier addition.
  double damageFactor(int row) const;
  std::string imagePath(int row) const;

 private:
  std::vector<std::string> tierList_;
  std::vector<engine::Color> colorList_;
};

}  // namespace kz
