/*
 * Builds the sheet where the player picks a character or shootball, with one card for each
 * catalogue row. A tapped card goes through `choose`, which checks the row and has `apply` write
 * it to the game's record and refresh the live player. `choose` restyles no card itself: `update`
 * redraws them from `selected` and the owned items.
 */
#include "modules/collection/selectionpanel.h"

#include <algorithm>

#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/combat/player.h"
#include "modules/core/entities.h"
#include "modules/core/game.h"

namespace kz {

namespace {
constexpr double kTitleRise = 525;
constexpr double kOthers = 0.5;  // opacity of every card but the current one

// What names a kind's sheet ("charactersPanel") and its parts, and its cards
// ("characterCard7"); `rise` puts the last row in view at the grid's lowest.
struct Sheet {
  const char* name;
  const char* cardName;
  const char* titleKey;
  double rise;
};

const Sheet& sheetOf(ItemKind kind) {
  static const Sheet characters{"characters", "characterCard", "tap_select_character", 400};
  static const Sheet shootballs{"shootballs", "shootballCard", "tap_select_shootball", 650};
  return kind == ItemKind::Character ? characters : shootballs;
}

}  // namespace

SelectionPanel::SelectionPanel(engine::Group& parent, Entities& w, Game& g, ItemKind k)
    : SubPanel(parent), game(g), world(w), kind(k), items(itemsOf(*g.lang, k)) {
  const Sheet& sheet = sheetOf(kind);
  const std::string name = sheet.name;
  group->name = name + "Panel";
  SheetFrame frame = buildSheetFrame(*this, game, name, name + "Close", true);
  background = frame.background;
  popup = frame.popup;
  close = frame.close;
  title = engine::newText(*group, game.text(sheet.titleKey), game.cx, game.cy - kTitleRise, 40);
  title->setFillColor(0.8, 0.8, 0);
  title->name = name + "Title";

  grid = std::make_unique<CardGrid>(*group, game, lowestPosition(items.count(), sheet.rise), name);
  for (int row = 1; row <= items.count(); ++row) {
    ItemCard c = newItemCard(*grid->panel, *game.lang, kind, row, RarityGreen::Roller);
    c.setCorner(rarityLabel(*game.lang, items.rarity(row)));
    grid->place(*c.group, row);
    c.setName(sheet.cardName + std::to_string(row));
    c.group->onTap = [this, row](const engine::TapEvent&) {
      choose(row);
      return true;
    };
    list.push_back(std::move(c));
  }
  // A stored row outside the catalogue highlights the nearest end: with 20 items, 0 becomes 1 and
  // 25 becomes 20. The record itself keeps its value.
  selected = std::clamp(chosenOf(game.data, kind), 1, items.count());
  // The grid joined the group after the close button and would otherwise lie over it.
  close->toFront();
}

void SelectionPanel::show() {
  SubPanel::show();
  for (ItemCard& c : list)
    if (c.flame) c.flame->play();
}

void SelectionPanel::hide() {
  for (ItemCard& c : list)
    if (c.flame) c.flame->pause();
  SubPanel::hide();
}

// Ownership is looked up by the item's name, while the choice is stored as a row.
bool SelectionPanel::owned(int row) const { return game.data.owns(ownedOf(game.data, kind), items.name(row)); }

void SelectionPanel::apply(int row) {
  // `chosenOf` gives a reference, so this changes the record before the player reloads its look.
  chosenOf(game.data, kind) = row;
  Player& player = *world.player;
  player.loadLook();
  if (kind == ItemKind::Shootball) return;
  player.character->recreateImage();
  // Rarity and gender change the maximum health or shield at once.
  player.abilities->updateStats();
}

// The range test comes first, so `owned` never looks up a row without a card. A refusal changes
// nothing; `onChosen` runs last and finds the new choice in place.
bool SelectionPanel::choose(int row) {
  if (row < 1 || row > int(list.size()) || !owned(row)) return false;
  apply(row);
  selected = row;
  if (onChosen) onChosen();
  return true;
}

void SelectionPanel::update(double ms) {
  SubPanel::update(ms);
  for (int row = 1; row <= int(list.size()); ++row) {
    ItemCard& c = card(row);
    c.group->alpha = row == selected ? 1 : kOthers;
    // Read anew at each update, so an item gained meanwhile shows as owned without rebuilding the
    // sheet.
    c.showOwned(owned(row));
  }
  group->toFront();
}

}  // namespace kz
