/*
 * Builds the square item cards and scrolls them in a grid inside a clipped window. Both kinds of
 * card start from the same rarity-coloured square, then get their picture, which for shootballs
 * follows a bar and a flame, and last their texts. A card stores its own name, mark and flame
 * colour, so the silhouette look can be undone. The grid turns drags into a position measured from
 * the window's top edge and clamps it before moving the panel.
 */
#include "modules/collection/cards.h"

#include <algorithm>

#include "engine/runtime.h"
#include "modules/core/game.h"

namespace kz {

namespace {

constexpr double kCornerRadius = 15;
constexpr double kPortraitSize = 136;  // leaves room for the name under it
constexpr double kNameY = 95;
constexpr double kTopY = -100;
constexpr double kSideX = 110;
constexpr double kMarkRoom = 60;   // what the widest mark takes at the top left, with a gap
constexpr double kNameRoom = 230;  // the name stays inside the square's rim
constexpr double kBarWidth = 200, kBarHeight = 75;
constexpr double kFlameScale = 0.6;  // the flame lies across the bar
constexpr double kBallX = 60, kBallSize = 66;
constexpr double kWindowHeight = 1000;
constexpr double kWindowDrop = 50;

ItemCard newCard(engine::Group& parent, const std::string& rarity, RarityGreen green) {
  ItemCard card;
  card.group = engine::newGroup(parent);
  card.square = engine::newRoundedRect(*card.group, 0, 0, kCardSize, kCardSize, kCornerRadius);
  card.square->fill = rarityColor(rarity, green);
  card.square->setStrokeColor(0, 0, 0, 0.6);
  card.square->strokeWidth = 4;
  return card;
}

void addTexts(ItemCard& card, std::string name, std::string mark, double markSize) {
  card.ownName = std::move(name);
  card.ownMark = std::move(mark);
  // Reads the stored copies, since the parameters have been moved from by now.
  card.name = engine::newText(*card.group, card.ownName, 0, kNameY, 40);
  card.name->setFitWidth(kNameRoom);
  card.mark = engine::newText(*card.group, card.ownMark, -kSideX, kTopY, markSize);
  card.mark->anchorX = 0;
  card.corner = engine::newText(*card.group, "", kSideX, kTopY, 30);
  card.corner->anchorX = 1;
  // The text ends at x = 110 and may be 220 - 60 = 160 wide, so it reaches left to -50 at most;
  // the mark starts at -110 and has the 60 units up to there.
  card.corner->setFitWidth(2 * kSideX - kMarkRoom);
}

}  // namespace

void ItemCard::showOwned(bool owned) {
  image->fill = owned ? engine::kWhite : engine::kBlack;
  // Null on a character's card. The square and the corner text are left alone, so an unowned item
  // still shows its rarity colour.
  if (flame) flame->fill = owned ? flameColor : engine::kBlack;
  name->setText(owned ? ownName : "???");
  mark->setText(owned ? ownMark : "?");
}

void ItemCard::setCorner(const std::string& text) { corner->setText(text); }

void ItemCard::setName(const std::string& cardName) {
  group->name = cardName;
  name->name = cardName + "Name";
  mark->name = cardName + "Mark";
  corner->name = cardName + "Corner";
}

ItemCard newCharacterCard(engine::Group& parent, const CharacterData& data, int row, RarityGreen green) {
  ItemCard card = newCard(parent, data.rarity(row), green);
  card.image = engine::newImage(*card.group, data.iconPath(row), kPortraitSize, kPortraitSize);
  card.image->y = -8;
  addTexts(card, data.name(row), data.gender(row), 40);
  return card;
}

std::shared_ptr<engine::Sprite> newFlameTrail(engine::Group& parent, const engine::Color& color) {
  auto flame = engine::newSprite(parent, flameSheet(), {flameSequence()});
  flame->fill = color;
  return flame;
}

std::shared_ptr<engine::Sprite> newSideFlame(engine::Group& parent, const engine::Color& color) {
  auto flame = newFlameTrail(parent, color);
  flame->rotation = -90;
  return flame;
}

ItemCard newShootballCard(engine::Group& parent, const ShootballData& data, int row, RarityGreen green) {
  ItemCard card = newCard(parent, data.rarity(row), green);
  // The black bar the flame burns on, rounded and rimmed as a slot of the
  // card rather than a hole in it.
  auto bar = engine::newRoundedRect(*card.group, 0, 0, kBarWidth, kBarHeight, kBarHeight / 2);
  bar->fill = engine::kBlack;
  bar->setStrokeColor(1, 1, 1, 0.25);
  bar->strokeWidth = 3;
  // Blackening overwrites the sprite's fill, so showOwned needs this copy to bring the colour
  // back.
  card.flameColor = data.color(row);
  card.flame = newSideFlame(*card.group, card.flameColor);
  card.flame->setScale(kFlameScale);
  card.image = engine::newImage(*card.group, data.imagePath(row), kBallSize, kBallSize);
  // The ball covers x from 27 to 93, inside the bar's right end at 100.
  card.image->x = kBallX;
  addTexts(card, data.name(row), data.tier(row), 30);
  return card;
}

ItemCard newItemCard(engine::Group& parent, const TextTable& lang, ItemKind kind, int row, RarityGreen green) {
  if (kind == ItemKind::Character) return newCharacterCard(parent, catalogueOf<CharacterData>(lang), row, green);
  return newShootballCard(parent, catalogueOf<ShootballData>(lang), row, green);
}

// On a screen 1080 wide the columns stand 270 apart, which leaves 20 between cards of 250, and the
// rows 280.8 apart.
CardGrid::CardGrid(engine::Group& parent, Game& game, double lowestPos, const std::string& name)
    : top(0.13 * game.cw), lowest(lowestPos), columnGap_(0.25 * game.cw), rowGap_(0.26 * game.cw) {
  window = engine::newContainer(parent, 0.9 * game.cw, kWindowHeight);
  window->x = game.cx;
  window->y = game.cy + kWindowDrop;
  window->name = name + "Window";
  backing = engine::newRect(*window, 0, 0, window->boxWidth, kWindowHeight);
  backing->setFillColor(0, 0, 0, 0);
  backing->onTouch = [this](const engine::TouchEvent& event) {
    drag(event);
    return true;
  };
  backing->dragsOnWheel = true;
  panel = engine::newGroup(*window);
  panel->name = name + "Grid";
  // Needs the panel, so it comes after the panel is made.
  moveTo(top);
}

// The panel's y counts from the window's centre; adding half the height, 500, makes it count from
// the top edge.
double CardGrid::position() const { return panel->y + kWindowHeight / 2; }

// A short list can have a lowest position under the top one: 3 items with a rise of 400 give 150,
// against a top of 140.4 on a screen 1080 wide. The std::min then shrinks the range to the top
// alone, as std::clamp requires its lower bound not to exceed the upper.
void CardGrid::moveTo(double pos) { panel->y = std::clamp(pos, std::min(lowest, top), top) - kWindowHeight / 2; }

// Relies on integer division and on k being at least 1: k = 5 gives column 0, the middle one, and
// row 1.
void CardGrid::place(engine::DisplayObject& card, int k) const {
  card.x = ((k - 1) % 3 - 1) * columnGap_;
  card.y = ((k - 1) / 3) * rowGap_;
}

void CardGrid::drag(const engine::TouchEvent& event) {
  if (event.phase == engine::TouchPhase::began) {
    dragStart_ = position();
    engine::runtime().setFocus(backing, event.id);
    return;
  }
  // Adds the whole distance since the touch began to the starting position, so events do not
  // accumulate: from 140, a finger 100 higher gives 40.
  moveTo(dragStart_ + event.y - event.yStart);
}

}  // namespace kz
