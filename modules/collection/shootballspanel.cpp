/*
 * Gives the selection sheet its shootball side: one card per catalogue row with its rarity in the
 * corner, the ownership test, the saving of a choice and the starting and stopping of the flames.
 */
#include "modules/collection/shootballspanel.h"

#include "modules/core/entities.h"
#include "modules/combat/player.h"

namespace kz {

namespace {
constexpr double kRise = 650;  // the last row ends in view at the lowest position
}  // namespace

ShootballsPanel::ShootballsPanel(engine::Group& parent, Entities& w, Game& g)
    : SelectionPanel(parent, w, g, "shootballs", "shootballCard", "tap_select_shootball"), sballData(catalogueOf<ShootballData>(*g.lang)) {
  buildCards(sballData.count(), kRise, game.data.curShootball, [this](engine::Group& cards, int row) {
    ItemCard c = newShootballCard(cards, sballData, row, RarityGreen::Roller);
    c.setCorner(rarityLabel(*game.lang, sballData.rarity(row)));
    return c;
  });
}

void ShootballsPanel::show() {
  SelectionPanel::show();
  for (ItemCard& c : list) c.flame->play();
}

void ShootballsPanel::hide() {
  // The flames are paused before the base hides the sheet, the reverse of the order in show().
  for (ItemCard& c : list) c.flame->pause();
  SelectionPanel::hide();
}

// Ownership is looked up by name, while the current shootball is stored as a row number.
bool ShootballsPanel::owned(int row) const { return game.data.owns(game.data.shootballs, sballData.name(row)); }

void ShootballsPanel::apply(int row) {
  game.data.curShootball = row;
  world.player->loadLook();
}

}  // namespace kz
