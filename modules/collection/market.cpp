#include "modules/collection/market.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/runtime.h"
#include "modules/core/adshow.h"
#include "modules/collection/boxes.h"
#include "modules/collection/cards.h"
#include "modules/collection/collection.h"
#include "modules/core/entities.h"
#include "modules/core/format.h"
#include "modules/core/game.h"
#include "modules/collection/roller.h"
#include "modules/collection/storagepanel.h"
#include "modules/core/subpanel.h"

namespace kz {

namespace {

constexpr double kTabWidth = 1080, kTabHeight = 1440;
constexpr double kTabRise = 100;  // the tab window's centre above the screen's
// The lists show through a window as wide as the tab and starting under the
// tab frame's thin rim, so no tile or card covers the rim, also while it
// scrolls: the cards keep clear of the rim at the sides.
constexpr double kRim = 20;
constexpr double kListWidth = kTabWidth, kListHeight = 1240;
constexpr double kListY = kRim + (kListHeight - kTabHeight) / 2;  // the list window's centre in its tab
constexpr double kTitleY = 620;
constexpr double kMarkX = 440;
constexpr double kMarkRoom = 60;  // half a mark's width, with a gap
constexpr double kSwipeMin = 50;  // a shorter swipe returns to the shown tab
constexpr double kSwipeMs = 100;
constexpr double kQuickReleaseMs = 50;  // a release this soon after a move glides on
constexpr double kGlideMs = 500;
constexpr double kGlideFactor = 1.2;

constexpr double kBoxListLowest = -1460;
constexpr double kBoxColumn = 275, kBoxRow = 450, kBoxFirstRow = -425;
constexpr double kBoxScale = 0.5;
constexpr double kBoxNameWidth = 400;  // a long name takes two lines inside the tab's frame
constexpr double kCardColumn = 260, kCardRow = 420, kCardFirstRow = -kListHeight / 2 + 25 + 200;
constexpr double kCardWidth = 500, kCardHeight = 400;
constexpr double kCardHalfX = kCardWidth / 4;  // the centre line of a card's left and right halves
constexpr double kItemHeight = 500;  // a tile or card with room to spare
// The ball sits in the flame's head, which the half turn brings to the top.
constexpr double kBallY = -90, kFlameHead = 94;

constexpr const char* kAdKind = "rewardedVideo";

// Character and shootball lists: two cards a row; the lowest position shows
// the last row just above the window's bottom.
double cardListLowest(int cards) {
  const int rows = (cards + 1) / 2;
  return std::min(0.0, -kCardRow * rows + 1230);
}

std::shared_ptr<engine::Text> placedText(engine::Group& parent, const std::string& text, double x, double y,
                                         double size, double anchorX = 0.5) {
  auto t = engine::newText(parent, text, x, y, size);
  t->anchorX = anchorX;
  return t;
}

}  // namespace

Market::Market(Entities& world, Game& g)
    : game(g), charData(catalogueOf<CharacterData>(*g.lang)), sballData(catalogueOf<ShootballData>(*g.lang)), group(engine::newGroup(*world.group)) {
  group->name = "market";
  group->alpha = 0;
  background = engine::newImage(*group, "images/market_bg.png");  // taller than the content, for tall screens
  background->x = game.cx;
  background->y = game.cy;
  background->onTap = [](const engine::TapEvent&) { return true; };
  background->onTouch = [](const engine::TouchEvent&) { return true; };
  buildTabs();
  buildButtons();
  buildBalance();
  storage1Panel = std::make_unique<StoragePanel>(*group, game, ItemKind::Character);
  storage2Panel = std::make_unique<StoragePanel>(*group, game, ItemKind::Shootball);
  storage1Panel->other = storage2Panel.get();
  storage2Panel->other = storage1Panel.get();
  roller = std::make_unique<Roller>(*group, game);
}

Market::~Market() { group->removeSelf(); }

void Market::show() { group->alpha = 1; }

void Market::hide() { group->alpha = 0; }

// ---------------------------------------------------------------- Buttons and balance

void Market::onPress(const std::shared_ptr<engine::DisplayObject>& button,
                     std::vector<std::shared_ptr<engine::DisplayObject>> parts, std::function<void()> action) {
  kz::onPress(game, button, std::move(parts), std::move(action), group);
}

void Market::buildButtons() {
  const double bottom = game.ch;
  backButton = engine::newImage(*group, "images/back.png");
  backButton->x = 120;
  backButton->y = bottom - 150;
  backButton->name = "marketBack";
  onPress(backButton, {}, [this] { close(); });
  pressOnEscape(backButton, [this] { return group->effectivelyShown(); });

  giftButton = engine::newImage(*group, "images/gift.png");
  giftButton->x = game.cw - 120;
  giftButton->y = bottom - 150;
  giftButton->alpha = 0.5;
  giftButton->name = "marketGift";
  onPress(giftButton, {}, [this] { game.notify(game.text("ne")); });

  storageButton = engine::newImage(*group, "images/panel.png");
  storageButton->x = game.cx;
  storageButton->y = bottom - 255;
  storageButton->name = "marketStorage";
  storageButtonText = engine::newText(*group, game.text("storage"), game.cx, storageButton->y, 70);
  storageButtonText->fill = kLabelYellow;
  storageButtonText->name = "marketStorageText";
  fitToPlate(*storageButtonText, *storageButton);
  onPress(storageButton, {storageButtonText}, [this] { storage1Panel->show(); });

  adButton = engine::newImage(*group, "images/panel.png");
  adButton->yScale = 0.8;
  adButton->x = game.cx;
  adButton->y = bottom - 80;
  adButton->name = "marketAd";
  adButtonText = engine::newText(*group, game.text("watch_ad"), game.cx, adButton->y, 50);
  adButtonText->fill = kLabelYellow;
  adButtonText->name = "marketAdText";
  fitToPlate(*adButtonText, *adButton);
  onPress(adButton, {adButtonText}, [this] {
    game.adTag = "market";
    adshow(game, kAdKind);
  });
}

void Market::buildBalance() {
  // A dark plate keeps the yellow figures readable over the awning.
  auto plate = engine::newRect(*group, game.cw - 300, 80, 520, 110);
  plate->cornerRadius = 55;
  plate->setFillColor(0, 0, 0, 0.55);
  plate->name = "marketBalancePlate";
  korvelCoinImage = engine::newImage(*group, "images/kc.png");
  korvelCoinImage->x = game.cw - 80;
  korvelCoinImage->y = 80;
  korvelCoinValue = placedText(*group, "", korvelCoinImage->x - 80, korvelCoinImage->y, 80, 1);
  korvelCoinValue->fill = kLabelYellow;
  korvelCoinValue->name = "marketBalance";
  // However large the balance, it stays on its plate, clear of the coin.
  korvelCoinValue->setFitWidth(plate->w - (plate->x + plate->w / 2 - korvelCoinValue->x) - 30);
}

// ---------------------------------------------------------------- Tabs and lists

void Market::buildTabs() {
  tabs.window = engine::newContainer(*group, kTabWidth, kTabHeight);
  tabs.window->x = game.cx;
  tabs.window->y = game.cy - kTabRise;
  tabs.panel = engine::newGroup(*tabs.window);
  tabs.panel->name = "marketTabs";
  tabs.panel->onTouch = [this](const engine::TouchEvent& event) {
    swipeTabs(event);
    return true;
  };
  tabs.panel->dragsOnWheel = true;  // a sideways turn swipes
  buildList(tabs.boxes, buildTab(1, "lucky_boxes"), kBoxListLowest).panel->name = "marketBoxes";
  for (const Box& box : boxLineUp()) buildBoxTile(box);

  // The starters are never sold: they come with every save, or from boxes.
  const int firstCharacter = 3, firstShootball = 2;
  buildList(tabs.chars, buildTab(2, "characters"), cardListLowest(charData.count() - firstCharacter + 1)).panel->name =
      "marketCharacters";
  for (int row = firstCharacter; row <= charData.count(); ++row) buildCharacterCard(row, row - firstCharacter);
  buildList(tabs.sballs, buildTab(3, "shootballs"), cardListLowest(sballData.count() - firstShootball + 1))
      .panel->name = "marketShootballs";
  for (int row = firstShootball; row <= sballData.count(); ++row) buildShootballCard(row, row - firstShootball);
}

engine::Group& Market::buildTab(int tab, const std::string& titleKey) {
  auto& page = tabs.pages[size_t(tab - 1)];
  page = engine::newGroup(*tabs.panel);
  page->x = tabX(tab);
  engine::newImage(*page, "images/market_panel.png", kTabWidth, kTabHeight);
  auto title = engine::newText(*page, game.text(titleKey), 0, kTitleY, 80);
  title->fill = kLabelYellow;
  title->name = "marketTab" + std::to_string(tab);
  for (int side : {-1, 1}) {
    if (tab + side < 1 || tab + side > 3) continue;
    auto mark = engine::newText(*page, side < 0 ? "<" : ">", side * kMarkX, kTitleY - 5, 100);
    mark->fill = kLabelYellow;
    mark->name = side < 0 ? "marketTabBack" : "marketTabNext";
    // A tap on a mark turns to the tab it points at, as a swipe does.
    mark->onTap = [this, to = tab + side, weak = std::weak_ptr(mark)](const engine::TapEvent&) {
      if (auto m = weak.lock()) game.click(m);
      tabs.curTab = to;
      glideToShownTab();
      return true;
    };
  }
  // The title keeps clear of the marks on both sides.
  title->setFitWidth(2 * kMarkX - 2 * kMarkRoom);
  return *page;
}

Market::List& Market::buildList(List& list, engine::Group& page, double lowest) {
  list.lowest = lowest;
  list.window = engine::newContainer(page, kListWidth, kListHeight);
  list.window->y = kListY;
  list.panel = engine::newGroup(*list.window);
  // The backing spans the whole list, so a drag anywhere in the window moves it.
  list.backing = engine::newRect(*list.panel, 0, -lowest / 2, kListWidth, kListHeight - lowest);
  list.backing->setFillColor(0, 0, 0, 0);
  list.backing->onTouch = [this, &list](const engine::TouchEvent& event) {
    dragList(list, event);
    return true;
  };
  list.backing->dragsOnWheel = true;
  return list;
}

// Only what can be seen is drawn: a tab beside the window, and a tile or card
// scrolled out of its list's window, stay hidden until they come into view.
void Market::hideOutOfView() {
  const std::array<List*, 3> lists{&tabs.boxes, &tabs.chars, &tabs.sballs};
  for (int tab = 1; tab <= 3; ++tab) {
    engine::Group& page = *tabs.pages[size_t(tab - 1)];
    page.isVisible = std::abs(tabs.panel->x + page.x) < kTabWidth;
    if (!page.isVisible) continue;
    const List& list = *lists[size_t(tab - 1)];
    for (const auto& [key, item] : list.list)
      item->isVisible = std::abs(list.panel->y + item->y) < (kListHeight + kItemHeight) / 2;
  }
}

void Market::swipeTabs(const engine::TouchEvent& event) {
  auto& rt = engine::runtime();
  engine::Group& strip = *tabs.panel;
  auto held = [this, &event] { return std::clamp(event.x - tabs.grab, tabLocation(3), tabLocation(1)); };
  switch (event.phase) {
    case engine::TouchPhase::began:
      rt.cancelTransitionsOf(strip);
      tabs.grab = event.x - strip.x;
      rt.setFocus(tabs.panel, event.id);
      break;
    case engine::TouchPhase::moved:
      strip.x = held();
      break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      strip.x = held();
      const double swiped = event.x - event.xStart;
      if (swiped < -kSwipeMin && tabs.curTab < 3) ++tabs.curTab;
      if (swiped > kSwipeMin && tabs.curTab > 1) --tabs.curTab;
      glideToShownTab();
      break;
    }
  }
}

void Market::glideToShownTab() {
  engine::runtime().cancelTransitionsOf(*tabs.panel);
  engine::Tween glide;
  glide.time = kSwipeMs;
  glide.x = tabLocation(tabs.curTab);
  engine::runtime().transitionTo(tabs.panel, glide);
}

void Market::dragList(List& list, const engine::TouchEvent& event) {
  auto& rt = engine::runtime();
  engine::Group& panel = *list.panel;
  auto held = [&list](double y) { return std::clamp(y, list.lowest, 0.0); };
  switch (event.phase) {
    case engine::TouchPhase::began:
      // A glide still running stops under the finger, on every list.
      rt.cancelTransitionsOf(panel);
      list.grab = event.y - panel.y;
      list.lastMoveMs = rt.now();
      rt.setFocus(list.backing, event.id);
      break;
    case engine::TouchPhase::moved:
      panel.y = held(event.y - list.grab);
      list.lastMoveMs = rt.now();
      break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      if (rt.now() - list.lastMoveMs < kQuickReleaseMs) {
        engine::Tween glide;
        glide.time = kGlideMs;
        glide.y = held(panel.y + kGlideFactor * (event.y - event.yStart));
        rt.transitionTo(list.panel, glide);
      } else {
        panel.y = held(event.y - list.grab);
      }
      break;
  }
}

// ---------------------------------------------------------------- Tiles and cards

void Market::buildBoxTile(const Box& box) {
  const int index = box.number - 1;
  auto tile = engine::newGroup(*tabs.boxes.panel);
  tile->x = (index % 2 == 0 ? -1 : 1) * kBoxColumn;
  tile->y = kBoxFirstRow + kBoxRow * (index / 2);
  tabs.boxes.list[box.number] = tile;
  auto image = engine::newImage(*tile, box.sheet(), 1);
  image->setScale(kBoxScale);
  image->y = -70;
  image->name = "box" + std::to_string(box.number);
  onPress(image, {}, [this, number = box.number] { askBox(number); });
  auto name = engine::newText(*tile, game.text(box.nameKey), 0, 85, 30, kBoxNameWidth, engine::TextAlign::center);
  name->anchorY = 0;  // a second line grows downward, toward the price
  name->setFitWidth(kBoxNameWidth);
  name->fill = kLabelYellow;
  name->name = "box" + std::to_string(box.number) + "Name";
  auto bar = engine::newRect(*tile, 0, 200, 250, 50);
  bar->setFillColor(0, 0, 0, 0.75);
  newPriceTag(*tile, box.price, 35)->y = 200;
}

std::shared_ptr<engine::Group> Market::buildCard(List& list, int key, int index, const std::string& rarity) {
  auto card = engine::newGroup(*list.panel);
  card->x = (index % 2 == 0 ? -1 : 1) * kCardColumn;
  card->y = kCardFirstRow + kCardRow * (index / 2);
  list.list[key] = card;
  auto shape = engine::newRoundedRect(*card, 0, 0, kCardWidth, kCardHeight, 15);
  engine::Color colour = rarityColor(rarity, RarityGreen::Market);
  colour.a = 0.5;
  shape->fill = colour;
  // A tap on the card beside its button does nothing.
  shape->onTap = [](const engine::TapEvent&) { return true; };
  placedText(*card, rarityLabel(*game.lang, rarity), kCardWidth / 2 - 15, -kCardHeight / 2 + 30, 30, 1)->name =
      "cardRarity";
  return card;
}

void Market::buildCharacterCard(int row, int index) {
  auto card = buildCard(tabs.chars, row, index, charData.rarity(row));
  auto icon = engine::newImage(*card, charData.iconPath(row));
  icon->setScale(1.5);
  icon->x = -kCardHalfX;
  icon->y = -40;
  nameCard(*card, charData.name(row), 45, charData.gender(row), 50, charData.bonus(row));
  buildBuyButton(*card, "characterBuy" + std::to_string(row), characterPrice(charData, row),
                 [this, row] { askItem(ItemKind::Character, row); });
}

void Market::buildShootballCard(int row, int index) {
  auto card = buildCard(tabs.sballs, row, index, sballData.rarity(row));
  auto flame = newFlameTrail(*card, sballData.color(row));
  flame->rotation = 180;
  flame->setScale(1.25);
  flame->x = -kCardHalfX;
  flame->y = kBallY + kFlameHead;
  flame->play();
  auto ball = engine::newImage(*card, sballData.imagePath(row));
  ball->setScale(1.25);
  ball->x = -kCardHalfX;
  ball->y = kBallY;
  nameCard(*card, sballData.name(row), 40, tierLine(*game.lang, sballData.tier(row)), 30, sballData.bonus(row));
  buildBuyButton(*card, "shootballBuy" + std::to_string(row), shootballPrice(sballData, row),
                 [this, row] { askItem(ItemKind::Shootball, row); });
}

// The name under the picture, the mark at the top left and the bonus on the
// right half, each kept inside its half of the card.
void Market::nameCard(engine::Group& card, const std::string& name, double nameSize, const std::string& mark,
                      double markSize, const std::string& bonus) {
  constexpr double kHalfRoom = kCardWidth / 2 - 20;
  auto nameText = placedText(card, name, -kCardHalfX, 135, nameSize);
  nameText->setFitWidth(kHalfRoom);
  nameText->name = "cardName";
  auto markText = placedText(card, mark, -kCardWidth / 2 + 20, -kCardHeight / 2 + 8, markSize, 0);
  markText->anchorY = 0;
  markText->name = "cardMark";
  auto bonusText =
      engine::newText(card, bonus, kCardHalfX, -kCardHeight / 2 + 60, 20, kHalfRoom, engine::TextAlign::left);
  bonusText->anchorY = 0;
  bonusText->name = "cardBonus";
}

void Market::buildBuyButton(engine::Group& card, const std::string& name, double price, std::function<void()> ask) {
  const double x = kCardWidth / 2 - 130, y = kCardHeight / 2 - 98;
  auto button = engine::newRoundedRect(card, x, y, 245, 180, 15);
  button->setFillColor(0, 0, 0);
  button->name = name;
  auto text = engine::newText(card, game.text("purchase"), x, y - 40, 35);
  text->setFitWidth(225);
  text->fill = kLabelYellow;
  text->name = name + "Text";
  auto priceGroup = newPriceTag(card, price, 35);
  priceGroup->x = x;
  priceGroup->y = y + 40;
  onPress(button, {text, priceGroup}, std::move(ask));
}

// ---------------------------------------------------------------- Purchases

void Market::askPurchase(const std::string& name, double price, std::function<void()> buy) {
  std::weak_ptr<engine::Group> market = group;
  game.yesno(
      purchaseQuestion(*game.lang, name, dottedNumber(price)), 50,
      [this, market, buy] {
        auto g = market.lock();
        if (!g || !g->alive()) return;  // the market closed while the question stood
        // A second question answered while a box rolls would pay for nothing.
        if (roller->busy()) return;
        buy();
      },
      nullptr);
}

void Market::buyItem(std::map<std::string, bool>& owned, const std::string& name, double price) {
  if (payKorvelCoin(game, price)) grantItem(owned, name);
}

void Market::grantItem(std::map<std::string, bool>& owned, const std::string& name) {
  if (giveItem(game, owned, name)) game.notify(unlockNotice(*game.lang, name), 50, 160);
  game.notify(game.text("purchase_success"));
}

void Market::askItem(ItemKind kind, int row) {
  const std::string name = itemsOf(*game.lang, kind).name(row);
  const double price = itemPrice(*game.lang, kind, row);
  askPurchase(name, price, [this, &owned = ownedOf(game.data, kind), name, price] { buyItem(owned, name, price); });
}

void Market::askBox(int boxNumber) {
  const auto& boxes = boxLineUp();
  auto box = std::find_if(boxes.begin(), boxes.end(), [boxNumber](const Box& b) { return b.number == boxNumber; });
  if (box == boxes.end()) {
    engine::log("ERROR: the market has no box " + std::to_string(boxNumber));
    return;
  }
  askPurchase(game.text(box->nameKey), box->price,
              [this, type = std::string(box->type), rowOrTier = box->rowOrTier] { roller->buyBox(type, rowOrTier); });
}

// ---------------------------------------------------------------- Frame and closing

void Market::update(double ms) {
  storage1Panel->update(ms);
  storage2Panel->update(ms);
  if (game.data.korvelCoin != shownBalance) {
    shownBalance = game.data.korvelCoin;
    korvelCoinValue->setText(dottedNumber(std::floor(shownBalance)));
  }
  hideOutOfView();
  roller->update(ms);
}

void Market::close() {
  hide();
  group->removeSelf();
  game.setStage(Stage::panel);
  if (onClose) onClose();
}

}  // namespace kz
