#pragma once
// What the characters and shootballs panels share: a sheet of the hub with
// every item of a catalogue, owned or not, in a grid of cards. Items not owned
// are black silhouettes named "???". A tap on an owned item makes it the
// current one; the sheet stays open. An item bought or drawn while the sheet
// exists shows as owned on the next frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "modules/collection/cards.h"
#include "modules/core/subpanel.h"

namespace kz {

struct Game;
class Entities;

class SelectionPanel : public SubPanel {
 public:
  Game& game;
  Entities& world;
  std::shared_ptr<engine::Rect> background;
  std::shared_ptr<engine::Image> popup, close;
  std::shared_ptr<engine::Text> title;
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
  void update(double ms) override;

 protected:
  // `name` names the panel ("charactersPanel") and its parts; the cards are
  // `cardName` followed by their row ("characterCard7").
  SelectionPanel(engine::Group& parent, Entities& world, Game& game, const std::string& name,
                 const std::string& cardName, const std::string& titleKey);
  // Builds the grid with a card for every row from 1 to `items`; `current`
  // is the row the save record has chosen.
  void buildCards(int items, double rise, int current, const std::function<ItemCard(engine::Group&, int)>& newCard);
  virtual bool owned(int row) const = 0;
  // Puts the chosen row into the save record and onto the player.
  virtual void apply(int row) = 0;

 private:
  std::string name_, cardName_;
};

}  // namespace kz
