#pragma once
// The characters and the shootballs storage: the sheet that lists the
// player's duplicates of one kind, each with its count (every item whose
// storage count is above 0, in catalogue order, with no gaps), the switch
// buttons to the other kind, and the sale window that sells one copy or all
// of them for three quarters of the item's price. The list is built from the counts at each show() and
// rebuilt after every sale; counts changed elsewhere show at the next show().
//
// Each owner (the hub, the market) builds its own pair and joins them by
// setting each panel's `other` to its partner; the two live and die together.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "modules/collection/cards.h"
#include "modules/combat/items.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;

class StoragePanel : public SubPanel {
 public:
  // A rounded bar with its label; the label of the panel shown is fully
  // opaque, the other at half opacity.
  struct SwitchButton {
    std::shared_ptr<engine::Rect> bar;
    std::shared_ptr<engine::Text> label;
  };
  // One of the sale window's buttons: the word and what it pays, rounded down.
  struct SaleButton {
    std::shared_ptr<engine::Rect> bar;
    std::shared_ptr<engine::Text> label;
    std::shared_ptr<engine::Group> gain;  // the amount with the coin
  };

  // Built into its owner's group (the hub's button page or the market); the
  // owner joins it with its partner of the other kind through `other`.
  StoragePanel(engine::Group& parent, Game& game, ItemKind kind);

  Game& game;
  const ItemKind kind;
  const ItemCatalogue& items;
  StoragePanel* other = nullptr;  // the partner the switch button opens; set by the owner
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup, close;
  SwitchButton charactersSwitch, shootballsSwitch;
  std::shared_ptr<engine::Text> emptyText;
  std::unique_ptr<CardGrid> grid;
  std::vector<ItemCard> list;  // in grid order
  int count = 0;               // the number of cards
  std::shared_ptr<engine::Group> saleWindow;  // while a card's sale window is open
  SaleButton sellOne, sellAll;

  // Shown at once (no fade), with the list built from the counts now.
  void show() override;
  // Transparent at once; the list and an open sale window go.
  void hide() override;
  void update(double ms) override;
  void createList();
  void emptyList();
  // Opens the sale window of a catalogue row.
  void openSale(int row);
  void closeSale();
  // Sells one stored copy of the row, or all of them, if any is left.
  void sell(int row, bool all);

 private:
  SwitchButton buildSwitch(ItemKind to, const std::string& textKey, double x);
  SaleButton buildSaleButton(const std::shared_ptr<engine::Group>& window, const std::string& word, double payment,
                             double y, const std::string& name, std::function<void()> action);
  void switchTo(ItemKind to);
  std::string name_;
};

}  // namespace kz
