#pragma once
// What the character and shootball catalogues share: the two kinds of item,
// what a rarity and a shootball's tier mean wherever an item shows, sells or
// fights, and the rows every catalogue has (a name, a rarity and the bonus
// text of its cards).

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "langs/lang.h"

namespace kz {

enum class ItemKind { Character, Shootball };

// "character" or "shootball", as the log names them.
std::string_view kindWord(ItemKind kind);

struct Rarity {
  std::string_view word;      // as the catalogues write it, "Base" to "Legendary"
  std::string_view labelKey;  // the text key of its label ("STARTER", "COMMON", ...)
  // What it multiplies: a character's maximum health or shield and, with the
  // tier added, a shootball's damage.
  double factor;
  engine::Color color;  // its cards' colour
  // Sale prices before the three-quarter rate; a shootball's goes times its
  // tier's price factor. The market asks the same for every rarity it lists.
  double characterPrice, shootballPrice;
};

// Base, Common, Rare, Epic and Legendary: positions 1 to 5.
const std::array<Rarity, 5>& rarities();
// The rarity of a word; an unknown word logs once and reads as Base.
const Rarity& rarityOf(std::string_view word);
// 1 ("Base") to 5 ("Legendary"); 0 for a word that is no rarity.
int rarityPosition(std::string_view word);

// A shootball's tier, "I" to "V": what it adds to the rarity's damage factor
// (0.2 up to 1) and what it multiplies the price by (1 up to 3).
struct Tier {
  std::string_view numeral;
  double damageAddition;
  double priceFactor;
};
// An unknown numeral logs once and reads as "I".
const Tier& tierOf(std::string_view numeral);

// "+25% Max Health": the line format of the bonus texts on the cards.
std::string bonusLine(double percent, const std::string& word);

// Rows run from 1 and never move: the save record keeps the chosen row by
// number and owned items by name.
class ItemCatalogue {
 public:
  ItemKind kind() const { return kind_; }

  // Parallel lists, index = row - 1.
  const std::vector<std::string>& nameList() const { return nameList_; }
  const std::vector<std::string>& rarityList() const { return rarityList_; }
  const std::vector<std::string>& bonusList() const { return bonusList_; }

  // By row number, 1 to count(); a row outside the catalogue logs once and reads row 1.
  const std::string& name(int row) const;
  const std::string& rarity(int row) const;
  const std::string& bonus(int row) const;

  int count() const { return int(nameList_.size()); }
  // The row of a name, or 0 when no item of the kind has it.
  int rowOf(std::string_view name) const;

 protected:
  explicit ItemCatalogue(ItemKind kind) : kind_(kind) {}
  void addRow(std::string_view name, std::string_view rarity, std::string bonus);
  std::size_t indexOf(int row) const;

 private:
  ItemKind kind_;
  std::vector<std::string> nameList_, rarityList_, bonusList_;
};

// A catalogue in a language, built the first time it is asked for and kept
// for the run: every screen and fighter reads the same one.
template <class Catalogue>
const Catalogue& catalogueOf(const TextTable& lang) {
  static std::map<std::string, std::unique_ptr<const Catalogue>, std::less<>> built;
  auto& catalogue = built[lang.code()];
  if (!catalogue) catalogue = std::make_unique<const Catalogue>(lang);
  return *catalogue;
}

}  // namespace kz
