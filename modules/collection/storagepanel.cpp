/*
 * Turns the spare counts of the save record into a grid of cards and turns taps on them into
 * sales. show() builds the list, a tap on a card opens the sale window for its catalogue row, and
 * a sale lowers the count, adds the coins and rebuilds the list through hide() and show(). The
 * cards and the sale window exist only between those two calls, while the frame, the switch
 * buttons and the empty notice stay for the panel's life. Both panels of a pair carry both switch
 * buttons, and the one for the panel's own kind does nothing.
 */
#include "modules/collection/storagepanel.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "modules/collection/collection.h"
#include "modules/core/game.h"
#include "modules/core/subpanel.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

constexpr double kSwitchRise = 525;
constexpr double kSwitchWidth = 350, kSwitchHeight = 100, kSwitchRadius = 50;
constexpr double kSwitchGap = 10;
constexpr double kOtherLabel = 0.5;  // the label of the panel not shown
constexpr double kSaleWidth = 550, kSaleHeight = 150, kSaleRadius = 20;
constexpr double kSaleGap = 20;

// What names a kind's storage ("storage1Panel") and its parts; `rise` is the
// lowest position of its grid.
struct Storage {
  const char* name;
  const char* emptyKey;
  double rise;
};

// The two records are static, so the returned reference stays valid; any kind other than Character
// gets the shootballs' record.
const Storage& storageOf(ItemKind kind) {
  static const Storage characters{"storage1", "no_char_info", 650};
  static const Storage shootballs{"storage2", "no_sball_info", 700};
  return kind == ItemKind::Character ? characters : shootballs;
}

constexpr double kGenderSize = 50;  // a character's gender mark on its storage card

void setBrown(engine::Shape& shape) { shape.setFillColor(0.4, 0.2, 0); }
void setYellow(engine::Text& text) { text.setFillColor(1, 0.85, 0.1); }

}  // namespace

StoragePanel::StoragePanel(engine::Group& parent, Game& g, ItemKind k)
    : SubPanel(parent), game(g), kind(k), items(itemsOf(*g.lang, k)), name_(storageOf(k).name) {
  group->name = name_ + "Panel";
  SheetFrame frame = buildSheetFrame(*this, game, name_, name_ + "Close", true);
  background = frame.background;
  popup = frame.popup;
  close = frame.close;
  // Half a bar plus half the gap: (350 + 10) / 2 = 180, which leaves each bar's inner edge 5 units
  // from the centre line.
  const double offset = (kSwitchWidth + kSwitchGap) / 2;
  charactersSwitch = buildSwitch(ItemKind::Character, "characters", game.cx - offset);
  shootballsSwitch = buildSwitch(ItemKind::Shootball, "shootballs", game.cx + offset);
  emptyText = engine::newText(*group, game.text(storageOf(kind).emptyKey), game.cx, game.cy, 30);
  emptyText->setFillColor(0.8, 0.8, 0);
  emptyText->name = name_ + "Empty";
  grid = std::make_unique<CardGrid>(*group, game, lowestPosition(items.count(), storageOf(kind).rise), name_);
  // The grid was added last and would cover these two, so they are raised above it.
  emptyText->toFront();
  close->toFront();
}

StoragePanel::SwitchButton StoragePanel::buildSwitch(ItemKind to, const std::string& textKey, double x) {
  const double y = game.cy - kSwitchRise;
  SwitchButton b;
  b.bar = engine::newRoundedRect(*group, x, y, kSwitchWidth, kSwitchHeight, kSwitchRadius);
  setBrown(*b.bar);
  b.bar->name = textKey + "Switch";
  b.bar->onTap = [this, to](const engine::TapEvent&) {
    switchTo(to);
    return true;
  };
  b.label = engine::newText(*group, game.text(textKey), x, y, 35);
  setYellow(*b.label);
  // The opacity is set once and never changes, because each panel shows a single kind for life.
  b.label->alpha = to == kind ? 1 : kOtherLabel;
  b.label->name = b.bar->name + "Text";
  b.label->setFitWidth(kSwitchWidth - kSwitchRadius);
  return b;
}

// The partner is shown before this panel hides, so one of the two sheets is up throughout the
// switch. Without a partner the current sheet stays open.
void StoragePanel::switchTo(ItemKind to) {
  if (to == kind) return;
  if (!other) {
    engine::logOnce("storage: no other storage panel to switch to");
    return;
  }
  other->show();
  hide();
}

void StoragePanel::show() {
  showing = true;
  showDelay = 0;
  group->alpha = 1;
  group->toFront();
  createList();
}

// The sale window goes first because its buttons refer to a row of the list that is about to be
// emptied.
void StoragePanel::hide() {
  closeSale();
  emptyList();
  SubPanel::hide();
}

// Reapplied each frame: full opacity while showing, the notice only when there are no cards, and
// the sheet in front of its siblings.
void StoragePanel::update(double /*ms*/) {
  if (showing) group->alpha = 1;
  emptyText->isVisible = count == 0;
  group->toFront();
}

void StoragePanel::createList() {
  // Clearing first lets show() be called again on an open sheet without doubling its cards.
  emptyList();
  for (int row = 1; row <= items.count(); ++row) {
    int copies = game.data.spare(items.name(row));
    if (copies <= 0) continue;
    ItemCard c = newItemCard(*grid->panel, *game.lang, kind, row, RarityGreen::Market);
    if (kind == ItemKind::Character) c.mark->setFontSize(kGenderSize);
    c.setCorner("x" + std::to_string(copies));
    // The grid place counts only the cards made, while the tap keeps the catalogue row. With
    // spares in rows 3 and 7 alone, the cards take places 1 and 2 but open sales for rows 3 and 7.
    grid->place(*c.group, ++count);
    c.setName(name_ + "Item" + std::to_string(count));
    c.group->onTap = [this, row](const engine::TapEvent&) {
      openSale(row);
      return true;
    };
    if (c.flame) c.flame->play();
    list.push_back(std::move(c));
  }
}

// The cards are removed from the display before the list lets go of them; count returns to 0 so
// the next list starts at the first place.
void StoragePanel::emptyList() {
  for (ItemCard& c : list) {
    if (c.flame) c.flame->pause();
    c.group->removeSelf();
  }
  list.clear();
  count = 0;
}

void StoragePanel::openSale(int row) {
  // At most one sale window exists, so a second call replaces the first.
  closeSale();
  saleWindow = engine::newGroup(*group);
  saleWindow->name = "saleWindow";
  // A tap beside the buttons closes the window; nothing under it moves.
  auto layer = newDimmer(*saleWindow, game, 0, false);
  layer->name = "saleLayer";
  layer->onTap = [this](const engine::TapEvent&) {
    closeSale();
    return true;
  };
  auto window = engine::newImage(*saleWindow, "images/window.png");
  window->x = game.cx;
  window->y = game.cy;
  window->name = "saleImage";
  const double price = itemPrice(*game.lang, kind, row);
  // Both payments are worked out from the count at opening; sell() reads the count again when a
  // button is pressed.
  const double one = salePayment(price), all = salePayment(price, game.data.spare(items.name(row)));
  // Half a button plus half the gap: (150 + 20) / 2 = 85 above and below the centre, leaving 20
  // units between the buttons.
  const double step = (kSaleHeight + kSaleGap) / 2;
  sellOne = buildSaleButton(saleWindow, game.text("sell_one"), one, game.cy - step, "sellOne",
                            [this, row] { sell(row, false); });
  sellAll = buildSaleButton(saleWindow, game.text("sell_all"), all, game.cy + step, "sellAll",
                            [this, row] { sell(row, true); });
  for (const auto& part : saleWindow->children())
    if (part != layer) game.click(part);
}

StoragePanel::SaleButton StoragePanel::buildSaleButton(const std::shared_ptr<engine::Group>& window,
                                                       const std::string& word, double payment, double y,
                                                       const std::string& name, std::function<void()> action) {
  SaleButton b;
  b.bar = engine::newRoundedRect(*window, game.cx, y, kSaleWidth, kSaleHeight, kSaleRadius);
  setBrown(*b.bar);
  b.bar->name = name;
  b.label = engine::newText(*window, word, game.cx, y - 28, 60);
  setYellow(*b.label);
  b.label->name = name + "Text";
  b.gain = newPriceTag(*window, payment, 40, "+");
  b.gain->x = game.cx;
  b.gain->y = y + 38;
  b.gain->name = name + "Gain";
  // Bound to the window: once one sale closes it, a press pending on the other button is void.
  onPress(game, b.bar, {b.label}, std::move(action), window);
  return b;
}

// Does nothing when no window is open, so callers need not check. The button records are reset
// too, since they share ownership of the window's parts.
void StoragePanel::closeSale() {
  if (!saleWindow) return;
  saleWindow->removeSelf();
  saleWindow.reset();
  sellOne = {};
  sellAll = {};
}

void StoragePanel::sell(int row, bool all) {
  const std::string& name = items.name(row);
  const int copies = game.data.spare(name);
  if (copies <= 0) return;  // sold out in the meantime
  closeSale();
  // With 4 copies, selling one leaves 3 in storage and selling all leaves 0, so the card is
  // missing from the rebuilt list.
  const int sold = all ? copies : 1;
  game.data.storage[name] = copies - sold;
  game.data.korvelCoin += salePayment(itemPrice(*game.lang, kind, row), sold);
  play(Sound::sale);
  // The list is rebuilt with the new counts, unless the panel was closed meanwhile.
  if (!showing) return;
  hide();
  show();
}

}  // namespace kz
