#pragma once
// The characters and shootballs sheets of the hub: every item of a kind's
// catalogue, owned or not, in a grid of cards, the current one fully opaque,
// the others dimmed. Items not owned are black silhouettes named "???". A tap
// on an owned item makes it the current one; the sheet stays open. An item
// bought or drawn while the sheet exists shows as owned on the next frame.
//
// A character chosen goes on the player at once, with the stats its rarity
// and gender give; a shootball chosen is the one the player fires, and the
// stats that follow it catch up at their next recomputation. The shootballs'
// flames burn only while the sheet is shown.

#include <functional>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "modules/collection/cards.h"
#include "modules/combat/items.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;
class Entities;

class SelectionPanel : public SubPanel {
 public:
  // Built once into the hub's button page with the hub; lives as long as it.
  SelectionPanel(engine::Group& parent, Entities& world, Game& game, ItemKind kind);

  Game& game;
  Entities& world;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup, close;
  std::shared_ptr<engine::Text> title;
  const ItemKind kind;
  const ItemCatalogue& items;
  std::unique_ptr<CardGrid> grid;
  std::vector<ItemCard> list;  // by catalogue position: row r is list[r - 1]
  int selected = 1;            // the catalogue position of the current item
  // Called after a new item has been chosen, so the owner can redraw its
  // pictures of the player (the hub's buttons, the profile's portrait).
  std::function<void()> onChosen;

  ItemCard& card(int row) { return list[size_t(row - 1)]; }
  // Makes an owned item the current one; an item not owned changes nothing.
  // Returns whether the item was taken.
  bool choose(int row);
  void show() override;
  void hide() override;
  void update(double ms) override;

 private:
  bool owned(int row) const;
  // Puts the chosen row into the save record and onto the player.
  void apply(int row);
};

}  // namespace kz
