#include "modules/collection/boxes.h"

#include "engine/log.h"

namespace kz {
namespace {

// A lucky box of tier t costs 500 × t.
constexpr std::array<Box, 12> kLineUp{{
    {1, "char", 1, "common_character_box", 500},
    {2, "char", 2, "rare_character_box", 750},
    {3, "char", 3, "epic_character_box", 1000},
    {4, "char", 4, "legendary_character_box", 1250},
    {5, "sball", 1, "common_shootball_box", 400},
    {6, "sball", 2, "rare_shootball_box", 600},
    {7, "sball", 3, "epic_shootball_box", 800},
    {8, "sball", 4, "legendary_shootball_box", 1000},
    {9, "random", 1, "tier_1_random_lucky_box", 500},
    {10, "random", 2, "tier_2_random_lucky_box", 1000},
    {11, "random", 3, "tier_3_random_lucky_box", 1500},
    {12, "random", 4, "tier_4_random_lucky_box", 2000},
}};

// A weight belongs to every single item of the rarity, so a rarity's share
// grows with its number of items. The common box never gives a Legendary.
constexpr std::array<std::array<double, 5>, 4> kChances{{
    {1, 100, 5, 1, 0},
    {1, 50, 10, 1, 0.25},
    {1, 50, 5, 2, 0.5},
    {1, 50, 5, 1, 0.75},
}};

}  // namespace

std::string Box::imagePath() const { return "images/box_" + std::to_string(number) + ".png"; }

std::shared_ptr<const engine::ImageSheet> Box::sheet() const {
  return engine::newImageSheet(imagePath(), 500, 500, 3);
}

const std::array<Box, 12>& boxLineUp() { return kLineUp; }

// The pointer leads into the constant line-up, so it stays valid for the whole run; callers must
// be ready for nullptr.
const Box* findBox(std::string_view type, int rowOrTier) {
  for (const Box& box : kLineUp)
    if (box.type == type && box.rowOrTier == rowOrTier) return &box;
  engine::logOnce("ERROR: no \"" + std::string(type) + "\" box of row or tier " + std::to_string(rowOrTier));
  return nullptr;
}

double boxChance(int row, int rarityPosition) {
  if (rarityPosition < 1 || rarityPosition > 5) return 0;
  if (row < 1 || row > int(kChances.size())) {
    engine::logOnce("ERROR: no box in row " + std::to_string(row) + "; using row 1");
    row = 1;
  }
  return kChances[std::size_t(row - 1)][std::size_t(rarityPosition - 1)];
}

}  // namespace kz
