#pragma once
// What every collection screen (market, roller, storage, selection panels)
// shares: how a rarity is labelled and coloured, and what an item costs.

#include <memory>
#include <string>
#include <string_view>

#include <map>

#include "engine/display.h"
#include "engine/geometry.h"
#include "langs/lang.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"

namespace kz {

struct Game;
struct SaveRecord;

// The gold of the collection screens' and the hub's titles and labels.
inline constexpr engine::Color kLabelYellow{1, 0.85f, 0.2f, 1};

// Common items are a brighter green on market and storage cards than on the
// roller's cards, its reward screen and the selection panels.
enum class RarityGreen { Market, Roller };

// "STARTER", "COMMON", ... through the text table; an unknown word logs once
// and reads as Base.
const std::string& rarityLabel(const TextTable& lang, std::string_view rarity);
engine::Color rarityColor(std::string_view rarity, RarityGreen green = RarityGreen::Market);

// Sale prices before the three-quarter rate (Base items 66667); market prices
// are the same for every rarity the market lists.
double characterPrice(const CharacterData& characters, int row);
double shootballPrice(const ShootballData& shootballs, int row);
double itemPrice(const TextTable& lang, ItemKind kind, int row);

// The catalogue of a kind in that language.
const ItemCatalogue& itemsOf(const TextTable& lang, ItemKind kind);
// What the save record keeps of a kind: the items owned, by name, and the
// chosen row.
std::map<std::string, bool>& ownedOf(SaveRecord& data, ItemKind kind);
int& chosenOf(SaveRecord& data, ItemKind kind);

// What selling stored copies pays: three quarters of the price, unrounded.
inline double salePayment(double price, int count = 1) { return price * count * 0.75; }

// Takes the price from the player's balance; false, with the "not enough
// coins" notice, when the balance is short.
bool payKorvelCoin(Game& game, double price);

// Gives the player the item: owned when new (true), one more stored copy
// when owned already (false).
bool giveItem(Game& game, std::map<std::string, bool>& owned, const std::string& name);

// A price as the collection screens show it: the dotted number with the coin
// icon (at half its size) just right of it, the two centred together on the
// group's origin. A sale's gain reads with the prefix "+".
std::shared_ptr<engine::Group> newPriceTag(engine::Group& parent, double price, double fontSize,
                                           const std::string& prefix = "");

}  // namespace kz
