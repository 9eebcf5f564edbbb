/*
 * Supplies the storage sheet with what is particular to shootballs: the row count that sizes the
 * grid, the price of a row and its card, which is used just as the shared builder returns it.
 */
#include "modules/collection/storage2panel.h"

#include "modules/core/game.h"

namespace kz {

namespace {
constexpr double kRise = 700;  // the lowest position of the grid
}  // namespace

Storage2Panel::Storage2Panel(engine::Group& parent, Entities& /*world*/, Game& g)
    : StoragePanel(parent, g, 2, "no_sball_info"), sballData(catalogueOf<ShootballData>(*g.lang)) {
  buildGrid(sballData.count(), kRise);
}

double Storage2Panel::price(int row) const { return shootballPrice(sballData, row); }

ItemCard Storage2Panel::newItemCard(engine::Group& parent, int row) const {
  return newShootballCard(parent, sballData, row, RarityGreen::Market);
}

}  // namespace kz
