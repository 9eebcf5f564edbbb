#pragma once
// The twelve boxes of the market and the weights they draw with: each box
// has a number (its place in the market and its image), a type ("char",
// "sball" or "random"), a row or lucky-box tier (1 to 4), a name and a price.
// Character and shootball boxes of the same row draw with the same weights.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display.h"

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

// The weight of each single item of a rarity (position 1, Base, to 5,
// Legendary) in a character or shootball box of row 1 (common) to 4
// (legendary). A row outside logs once and reads row 1; a position outside
// weighs 0.
double boxChance(int row, int rarityPosition);

}  // namespace kz
