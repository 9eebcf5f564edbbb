/*
 * Answers what a rarity is called, how it is coloured and what its items cost, and carries out the
 * two steps of a purchase: payKorvelCoin takes the price and giveItem hands over the item. Labels,
 * colours and prices come from one table through rowOf, which reads an unknown rarity as Base. The
 * price tag shows an amount in the form the screens share.
 */
#include "modules/collection/collection.h"

#include <array>

#include "engine/log.h"
#include "modules/core/format.h"
#include "modules/core/game.h"

namespace kz {
namespace {

struct RarityRow {
  std::string_view word, labelKey;
  engine::Color color;
  double characterPrice, shootballPrice;
};

// The order matters: rarityPosition derives its 1 to 5 from it, and rowOf falls back on the first
// row.
constexpr std::array<RarityRow, 5> kRarities{{
    {"Base", "starter", {0.6, 0.6, 0.6, 1}, 66667, 66667},
    {"Common", "common", {0.1, 1, 0.1, 1}, 421, 216},
    {"Rare", "rare", {0.25, 0.25, 1, 1}, 6750, 3456},
    {"Epic", "epic", {0.8, 0, 0.5, 1}, 34170, 17496},
    {"Legendary", "legendary", {1, 0.5, 0, 1}, 108000, 55296},
}};

const RarityRow& rowOf(std::string_view rarity) {
  for (const auto& row : kRarities)
    if (row.word == rarity) return row;
  engine::logOnce("collection: unknown rarity \"" + std::string(rarity) + "\", read as Base");
  return kRarities[0];
}

}  // namespace

const std::string& rarityLabel(const TextTable& lang, std::string_view rarity) {
  return lang[rowOf(rarity).labelKey];
}

engine::Color rarityColor(std::string_view rarity, RarityGreen green) {
  const auto& row = rowOf(rarity);
  // Tests the row's word, not the argument, so an unknown rarity keeps the grey of Base under
  // either green.
  if (row.word == "Common" && green == RarityGreen::Roller) return {0.25, 1, 0.25, 1};
  return row.color;
}

// Searches the table itself instead of using rowOf, so an unknown word gives 0 and is not taken
// for Base.
int rarityPosition(std::string_view rarity) {
  for (std::size_t i = 0; i < kRarities.size(); ++i)
    if (kRarities[i].word == rarity) return int(i) + 1;
  return 0;
}

double tierFactor(std::string_view tier) {
  constexpr std::array<std::string_view, 5> kTiers{"I", "II", "III", "IV", "V"};
  // Each tier adds a half: "III" is at index 2 and gives 1 + 0.5 × 2 = 2.
  for (std::size_t i = 0; i < kTiers.size(); ++i)
    if (kTiers[i] == tier) return 1 + 0.5 * double(i);
  engine::logOnce("collection: unknown tier \"" + std::string(tier) + "\", counted as I");
  return 1;
}

double characterPrice(std::string_view rarity) { return rowOf(rarity).characterPrice; }

double shootballPrice(std::string_view rarity, std::string_view tier) {
  // A Rare shootball of tier III costs 3456 × 2 = 6912.
  return rowOf(rarity).shootballPrice * tierFactor(tier);
}

double characterPrice(const CharacterData& characters, int row) { return characterPrice(characters.rarity(row)); }

double shootballPrice(const ShootballData& shootballs, int row) {
  return shootballPrice(shootballs.rarity(row), shootballs.tier(row));
}

bool payKorvelCoin(Game& game, double price) {
  // The balance may hold a fraction from sales; it is compared as it is.
  if (game.data.korvelCoin < price) {
    game.notify(game.text("ne_korvel_coin"), 35, 100);
    return false;
  }
  // Reached with a balance equal to the price too, which leaves exactly 0; a refused payment
  // changes nothing.
  game.data.korvelCoin -= price;
  return true;
}

bool giveItem(Game& game, std::map<std::string, bool>& owned, const std::string& name) {
  if (game.data.owns(owned, name)) {
    // Copies are counted by name alone, whichever owned map was passed in.
    ++game.data.storage[name];
    return false;
  }
  owned[name] = true;
  return true;
}

std::shared_ptr<engine::Group> newPriceTag(engine::Group& parent, double price, double fontSize,
                                           const std::string& prefix) {
  constexpr double kCoinScale = 0.5, kCoinGap = 8;
  auto tag = engine::newGroup(parent);
  auto text = engine::newText(*tag, prefix + dottedNumber(price), 0, 0, fontSize);
  text->name = "price";
  auto coin = engine::newImage(*tag, "images/kc.png");
  coin->setScale(kCoinScale);
  // The coin's width is scaled by hand here, to get the width it takes up in the tag.
  const double coinWidth = coin->width() * kCoinScale;
  const double total = text->width() + kCoinGap + coinWidth;
  text->anchorX = 0;
  // The tag is laid out from its total width: a text 100 wide and a coin 40 wide make 148 with the
  // gap, so the text starts at -74 and the coin's centre is at 54. The text is measured once, so
  // changing it later would put the pair off centre.
  text->x = -total / 2;
  coin->x = total / 2 - coinWidth / 2;
  return tag;
}

}  // namespace kz
