/*
 * Supplies the storage sheet with what is particular to characters: the row count that sizes the
 * grid, the price of a row, and its card, whose mark gets its font size after the card is built.
 */
#include "modules/collection/storage1panel.h"

#include "modules/core/game.h"

namespace kz {

namespace {
constexpr double kRise = 650;  // the lowest position of the grid
constexpr double kGenderSize = 50;
}  // namespace

Storage1Panel::Storage1Panel(engine::Group& parent, Entities& /*world*/, Game& g)
    : StoragePanel(parent, g, 1, "no_char_info"), charData(catalogueOf<CharacterData>(*g.lang)) {
  buildGrid(charData.count(), kRise);
}

double Storage1Panel::price(int row) const { return characterPrice(charData, row); }

ItemCard Storage1Panel::newItemCard(engine::Group& parent, int row) const {
  ItemCard card = newCharacterCard(parent, charData, row, RarityGreen::Market);
  card.mark->setFontSize(kGenderSize);
  return card;
}

}  // namespace kz
