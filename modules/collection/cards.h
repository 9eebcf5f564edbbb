#pragma once
// What the collection sheets of the hub share: the item cards of the
// characters and shootballs panels and of the storage, and the clipped window
// that holds them three to a row and follows the finger up and down.

#include <memory>
#include <string>

#include "engine/display.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"
#include "modules/collection/collection.h"

namespace kz {

struct Game;

// One item on a card: a square in its rarity's colour, its picture at the
// centre, the name under it, a mark at the top left (gender or tier) and a
// text at the top right (the rarity label or the stored count).
struct ItemCard {
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Rect> square;
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<engine::Sprite> flame;  // shootballs only
  std::shared_ptr<engine::Text> name, mark, corner;
  std::string ownName, ownMark;  // what the texts read once the item is owned
  engine::Color flameColor = engine::kWhite;

  // An item the player does not own is a black silhouette named "???".
  void showOwned(bool owned);
  // The top right text; a long one is set smaller rather than run into the mark.
  void setCorner(const std::string& text);
  // Names the card and its texts after it (`card7`, `card7Name`, `card7Mark`, `card7Corner`).
  void setName(const std::string& cardName);
};

inline constexpr double kCardSize = 250;

// A character's card: its portrait, name and gender mark.
ItemCard newCharacterCard(engine::Group& parent, const CharacterData& data, int row, RarityGreen green);
// A shootball's card: the tinted flame on a black bar, the ball at its head,
// the name and the tier numeral. The flame stands still until played.
ItemCard newShootballCard(engine::Group& parent, const ShootballData& data, int row, RarityGreen green);
// The card of a row of either kind, from its catalogue in that language.
ItemCard newItemCard(engine::Group& parent, const TextTable& lang, ItemKind kind, int row, RarityGreen green);

// A shootball's flame in the shootball's colour, trailing downwards.
std::shared_ptr<engine::Sprite> newFlameTrail(engine::Group& parent, const engine::Color& color);
// A shootball's flame lying on its side, trailing to the left, in the
// shootball's colour; the hub's shootball button shows it too.
std::shared_ptr<engine::Sprite> newSideFlame(engine::Group& parent, const engine::Color& color);

// The clipped window of cards, 0.9 screen widths by 1000 units, 50 units
// below the screen's centre. Card k (from 1) stands in row (k - 1) / 3 and
// column (k - 1) % 3; the grid follows a vertical drag one for one, without
// gliding, between its start (the first row's centre 0.13 screen widths under
// the window's top edge) and `lowest`.
class CardGrid {
 public:
  CardGrid(engine::Group& parent, Game& game, double lowest, const std::string& name);
  CardGrid(const CardGrid&) = delete;  // the backing's listener holds on to this grid
  CardGrid& operator=(const CardGrid&) = delete;

  std::shared_ptr<engine::Container> window;
  std::shared_ptr<engine::Rect> backing;  // takes the drags between and under the cards
  std::shared_ptr<engine::Group> panel;   // the cards; moved up and down
  double top, lowest;                     // the first row's centre below the window's top edge

  // The first row's centre below the window's top edge.
  double position() const;
  void moveTo(double position);
  // Places a card's group at grid place k.
  void place(engine::DisplayObject& card, int k) const;

 private:
  void drag(const engine::TouchEvent& event);
  double columnGap_, rowGap_;
  double dragStart_ = 0;
};

// The lowest position of a grid of n items: the last rows end in view.
inline double lowestPosition(int items, double rise) { return -250.0 * (items / 3) + rise; }

}  // namespace kz
