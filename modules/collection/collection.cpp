/*
 * Answers what an item's rarity means for its label, colour and price, and makes the changes to
 * the save record that a purchase needs. Prices and colours come from the rarity and tier tables,
 * looked up by the words in the item's catalogue row. Payment and delivery are separate steps: a
 * caller must see the payment succeed before giving the item.
 */
#include "modules/collection/collection.h"

#include "modules/core/format.h"
#include "modules/core/game.h"
#include "modules/core/sounds.h"

namespace kz {
const std::string& rarityLabel(const TextTable& lang, std::string_view rarity) {
  return lang[rarityOf(rarity).labelKey];
}

engine::Color rarityColor(std::string_view rarity, RarityGreen green) {
  const Rarity& row = rarityOf(rarity);
  // Compares the word of the row found, not the word passed in, so the roller's green applies only
  // to what the lookup resolved to Common.
  if (row.word == "Common" && green == RarityGreen::Roller) return {0.25, 1, 0.25, 1};
  return row.color;
}

double characterPrice(const CharacterData& characters, int row) {
  return rarityOf(characters.rarity(row)).characterPrice;
}

double shootballPrice(const ShootballData& shootballs, int row) {
  return rarityOf(shootballs.rarity(row)).shootballPrice * tierOf(shootballs.tier(row)).priceFactor;
}

double itemPrice(const TextTable& lang, ItemKind kind, int row) {
  return kind == ItemKind::Character ? characterPrice(catalogueOf<CharacterData>(lang), row)
                                     : shootballPrice(catalogueOf<ShootballData>(lang), row);
}

const ItemCatalogue& itemsOf(const TextTable& lang, ItemKind kind) {
  // The catalogues are two different classes, so each return converts to the shared base by
  // itself.
  if (kind == ItemKind::Character) return catalogueOf<CharacterData>(lang);
  return catalogueOf<ShootballData>(lang);
}

std::map<std::string, bool>& ownedOf(SaveRecord& data, ItemKind kind) {
  return kind == ItemKind::Character ? data.characters : data.shootballs;
}

int& chosenOf(SaveRecord& data, ItemKind kind) {
  return kind == ItemKind::Character ? data.curCharacter : data.curShootball;
}

bool payKorvelCoin(Game& game, double price) {
  // The balance may hold a fraction from sales; it is compared as it is.
  if (game.data.korvelCoin < price) {
    game.notify(game.text("ne_korvel_coin"), 35, 100);
    return false;
  }
  // Reached with a balance equal to the price too, which leaves zero; a refusal leaves the balance
  // untouched.
  game.data.korvelCoin -= price;
  play(Sound::purchase);
  return true;
}

bool giveItem(Game& game, std::map<std::string, bool>& owned, const std::string& name) {
  if (game.data.owns(owned, name)) {
    // Copies are counted by name alone, in one store for both kinds.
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
  const double coinWidth = coin->width() * kCoinScale;
  const double total = text->width() + kCoinGap + coinWidth;
  text->anchorX = 0;
  // With a text 100 wide and a coin 30 wide after scaling, the total is 138: the text runs from
  // -69 to 31, and the coin, centred at 54, from 39 to 69.
  text->x = -total / 2;
  coin->x = total / 2 - coinWidth / 2;
  return tag;
}

}  // namespace kz
