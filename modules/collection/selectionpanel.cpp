/*
 * Builds a sheet of catalogue cards and keeps the current choice. A derived constructor calls
 * buildCards once its catalogue exists; a tap then runs choose, which goes through the derived
 * owned and apply. Cards are restyled in update, so a new choice or a new item shows there.
 */
#include "modules/collection/selectionpanel.h"

#include <algorithm>

#include "modules/core/game.h"

namespace kz {

namespace {
constexpr double kTitleRise = 525;
constexpr double kOthers = 0.5;  // opacity of every card but the current one
}  // namespace

SelectionPanel::SelectionPanel(engine::Group& parent, Entities& w, Game& g, const std::string& name,
                               const std::string& cardName, const std::string& titleKey)
    : SubPanel(parent), game(g), world(w), name_(name), cardName_(cardName) {
  group->name = name + "Panel";
  SheetFrame frame = buildSheetFrame(*this, game, name, name + "Close", true);
  background = frame.background;
  popup = frame.popup;
  close = frame.close;
  title = engine::newText(*group, game.text(titleKey), game.cx, game.cy - kTitleRise, 40);
  title->setFillColor(0.8, 0.8, 0);
  title->name = name + "Title";
}

void SelectionPanel::buildCards(int items, double rise, int current,
                                const std::function<ItemCard(engine::Group&, int)>& newCard) {
  grid = std::make_unique<CardGrid>(*group, game, lowestPosition(items, rise), name_);
  for (int row = 1; row <= items; ++row) {
    ItemCard c = newCard(*grid->panel, row);
    // The tap captures the row, not the card, because list may move its cards while it grows.
    grid->place(*c.group, row);
    c.setName(cardName_ + std::to_string(row));
    c.group->onTap = [this, row](const engine::TapEvent&) {
      choose(row);
      return true;
    };
    list.push_back(std::move(c));
  }
  // Brings a saved row outside the catalogue to the nearest end; needs at least one item, since
  // std::clamp requires ordered bounds.
  selected = std::clamp(current, 1, items);
  close->toFront();
}

bool SelectionPanel::choose(int row) {
  if (row < 1 || row > int(list.size()) || !owned(row)) return false;
  apply(row);
  // Set after apply and before onChosen, so the callback already sees the new row.
  selected = row;
  if (onChosen) onChosen();
  return true;
}

void SelectionPanel::update(double ms) {
  SubPanel::update(ms);
  for (int row = 1; row <= int(list.size()); ++row) {
    ItemCard& c = card(row);
    c.group->alpha = row == selected ? 1 : kOthers;
    c.showOwned(owned(row));
  }
  group->toFront();
}

}  // namespace kz
