#pragma once
// The box roller: opens a paid box over the dimmed market. A strip of seven
// item cards scrolls right to left past a centre line and slows down. The
// reward is drawn and granted when the box is paid for, in the same frame (a
// new item becomes owned, an owned one adds a spare); every other card is its
// own weighted draw, made as it enters the strip, and the strip stops with
// the card that shows the reward under the line. Half a second later the reward screen shows it and offers to open the same
// box again. The roller also keeps `bonusLuck`, the pity that raises the rarer
// weights after lucky boxes, and clears it on any reward but a Common one.
//
// The market builds one roller with itself and lets it go with itself, calls
// `update` every frame, and opens a paid box with `openBox`. "OPEN AGAIN"
// on the reward screen takes the price and calls `openBox` itself.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/runtime.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/shootballdata.h"

namespace kz {

struct Game;

// One item a box can give, with its share of the draw.
struct DrawEntry {
  int rewardID = 0;  // characters by row; the shootball of row p is the number of characters plus p
  std::string name, image, rarity;
  // The running weight total before and after this entry, in hundredths of a
  // weight, so fractional weights (0.25, 0.75) add up exactly.
  long long low = 0, high = 0;
  double weight() const { return double(high - low) / 100; }
};

// What a card on the strip gives when the strip stops on it.
struct Prize {
  int rewardID = 0;
  std::string rewardName, rewardImage, rewardRarity;
  std::string rewardBoxType;  // the box type, "char", "sball" or "random"
  int rewardBoxID = 0;        // the box's row or lucky-box tier
};

struct Cell {
  std::shared_ptr<engine::Group> card;
  int index = 0;  // the card's place in the run of cards the strip has shown, from 0
  double halfWidth = 0;  // half the card's extent: its frame, or its name when wider
  Prize prize;
};

class Roller {
 public:
  static constexpr int kSlots = 7;
  static constexpr double kStartSpeed = 50;  // units per 60 Hz frame

  // Built idle and hidden into `parent`, above what the parent holds so far.
  Roller(engine::Group& parent, Game& game);
  ~Roller();
  Roller(const Roller&) = delete;
  Roller& operator=(const Roller&) = delete;

  // Shows the strip with this box's sprite and seven fresh draws. boxType is
  // "char", "sball" or "random"; boxID the row or tier, 1 to 4. An unknown box
  // is logged and leaves the roller idle.
  void createRoller(int boxID, const std::string& boxType);
  // Dims the screen and sets the strip moving.
  void roll();
  // A paid box, opened as a purchase opens it: createRoller, roll, and for a
  // lucky box the raise of bonusLuck by 25 × tier (after the draw list is
  // drawn up, so the raise counts from the next box on). The price is the
  // caller's, taken in the same frame.
  void openBox(const std::string& boxType, int boxID);
  // Pays for the box and opens it; false (with the notice) when the coins
  // are short. Until the prize is granted, saves write the record from
  // before the payment.
  bool buyBox(const std::string& boxType, int boxID);
  // The roll runs on to its stop at once, as if no more taps came, and its
  // prize is granted: what a save at exit does before it writes.
  void runToStop();
  // The card under the line: while rolling, the one it would stop on now;
  // after the stop, what the box gave.
  const Prize& prize() const { return prize_; }
  // The roller's share of the market's frame. The strip moves by the game's
  // frame time in 60 Hz frames, not by these milliseconds.
  void update(double ms);
  // The strip or the reward screen is shown.
  bool busy() const;

  // The draw list and totalChance of a box, read with the current bonusLuck.
  void createList(int boxID, const std::string& boxType);
  // One draw from the list, as a new card in the strip (at its centre).
  Cell createBox(const std::string& boxType, int boxID);
  // Seven new draws in the slots from 500 left of the line to 1,000 right of it.
  void createTable(const std::string& boxType, int boxID);
  void removeRoller();
  // A tap on the strip: down to 25, then to 6, then no slower.
  void slowDown();
  void setReward(const std::string& name, const std::string& rarity, const std::string& image, int boxID,
                 const std::string& boxType);
  // The list entry a draw of r (1 to 100 × totalChance − 1) takes: the first
  // whose range holds it, a boundary value going to the earlier entry; -1 when
  // none does.
  int entryAt(long long r) const;

  Game& game;
  const CharacterData& charData;
  const ShootballData& sballData;

  std::shared_ptr<engine::Group> group;        // everything of the roller, over the market
  std::shared_ptr<engine::Rect> background;    // the dimming layer; swallows every tap and touch
  std::shared_ptr<engine::Container> gambler;  // the strip: clips the cards
  std::shared_ptr<engine::Rect> stripPanel;    // the black area a tap slows down
  std::shared_ptr<engine::Rect> line;
  std::shared_ptr<engine::Text> tapInfo;
  std::shared_ptr<engine::Sprite> boxOpener;

  struct RewardScreen {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Text> congrats, rarity, name, tapClaim;
    std::shared_ptr<engine::Image> rays;
    std::shared_ptr<engine::Image> button;
    std::shared_ptr<engine::Text> buttonText;
    // Made for each reward, gone when the screen closes.
    std::shared_ptr<engine::Image> item, box;
    std::shared_ptr<engine::Group> price;
    std::string boxType;  // the box "OPEN AGAIN" opens
    int boxID = 0;
  } reward;

  std::vector<DrawEntry> list;
  double totalChance = 0;
  std::array<Cell, kSlots> table;
  bool rolling = false;
  double speed = kStartSpeed;

 private:
  void buildStrip();
  void buildRewardScreen();
  void rollStep(double dt);
  void shakeBox();
  void stop();
  // Makes the item owned, or adds a spare of it; true when it is new.
  bool grant(const Prize& prize);
  Cell createCard(const DrawEntry& entry, const std::string& boxType, int boxID);
  void closeReward();
  // Takes the reward's item, box and price pictures off the reward screen.
  void removeRewardPictures();
  void openAgain();
  const DrawEntry& draw() const;
  // bonusLuck as the weights read it: a broken value counts as 0.
  double luck() const;

  Prize prize_;  // the card under the line
  std::string boxType_;  // the box on the strip
  int boxID_ = 0;
  long long total_ = 0;  // totalChance in hundredths
  engine::Handle openAgainPending_;
};

}  // namespace kz
