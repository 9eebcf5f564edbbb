#pragma once
// The twelve boxes of the market and what the box catalogues share: each box
// has a number (its place in the market and its image), a type ("char",
// "sball" or "random"), a row or lucky-box tier (1 to 4), a name and a price.
// Character and shootball boxes of the same row draw with the same weights.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "langs/lang.h"

namespace kz {

struct Box {
  int number = 0;         // 1 to 12, the market's order
  std::string_view type;  // "char", "sball" or "random"
  int rowOrTier = 0;      // the catalogue's row, or the lucky box's tier
  std::string_view nameKey;
  double price = 0;

  // "images/box_7.png": three frames of 500 × 500, the box at rest, then
  // opening as a roll comes to its end.
  std::string imagePath() const;
  std::shared_ptr<const engine::ImageSheet> sheet() const;
};

// In the market's order: character boxes by row, shootball boxes by row,
// lucky boxes by tier.
const std::array<Box, 12>& boxLineUp();

// The box of a type and row or tier; nullptr, logged, when there is none.
const Box* findBox(std::string_view type, int rowOrTier);

// One kind of box (characters or shootballs) in four rows: common, rare, epic,
// legendary. Names come from the text table active at construction.
class BoxCatalogue {
 public:
  static constexpr int kRows = 4;
  static constexpr int kRarities = 5;

  const std::vector<std::string>& nameList() const { return nameList_; }
  const std::vector<double>& prices() const { return prices_; }
  // Per row, the weight of each single item of a rarity, Base to Legendary.
  const std::array<std::array<double, kRarities>, kRows>& chances() const;

  // By row 1 to 4; a row outside logs once and reads row 1.
  const std::string& name(int row) const;
  double price(int row) const;
  // By rarity position 1 to 5, or by rarity word; anything else weighs 0.
  double chance(int row, int rarityPosition) const;
  double chance(int row, std::string_view rarity) const;

 protected:
  BoxCatalogue(const TextTable& lang, std::string_view boxType);

 private:
  std::size_t indexOf(int row) const;
  std::string_view boxType_;
  std::vector<std::string> nameList_;
  std::vector<double> prices_;
};

}  // namespace kz
