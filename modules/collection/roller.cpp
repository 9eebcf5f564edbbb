#include "modules/collection/roller.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "modules/collection/boxes.h"
#include "modules/collection/collection.h"
#include "modules/core/game.h"
#include "modules/core/subpanel.h"
#include "modules/core/sounds.h"

namespace kz {

namespace {

// bonusLuck raises Rare weights by b %, Epic by 2b % and Legendary by 4b %.
constexpr std::array<double, 5> kLuckShare{0, 0, 1, 2, 4};
// Far above anything play reaches; it keeps the weight totals in range.
constexpr double kMaxLuck = 1e6;
constexpr double kLuckyRaise = 25;  // per tier of a lucky box

constexpr double kStripWidth = 1060, kStripHeight = 600, kStripRise = 300;
constexpr double kLineWidth = 3, kLineHeight = 300;
constexpr double kCardSize = 250, kCardStep = 250;
constexpr double kFirstSlotX = -500;
constexpr double kRecycleX = 1000;  // a card further left than this is drawn anew at the right end
constexpr double kSlowing = 0.05;   // per frame, whatever the frame's length
constexpr double kHintDrop = 100, kBoxDrop = 300;
constexpr double kStopToRewardMs = 500;
constexpr double kTextRoom = 1000;  // the widest a line may be across the screen

// A weight in hundredths. With a whole bonusLuck every scaled weight is a
// whole number of hundredths, so totals and draws stay exact.
long long weightOf(int row, const std::string& rarity, double luck) {
  const int position = rarityPosition(rarity);
  if (position == 0) return 0;
  const double hundredths = boxChance(row, position) * 100;
  return std::llround(hundredths * (100 + kLuckShare[std::size_t(position - 1)] * luck) / 100);
}

std::shared_ptr<engine::Text> colouredText(engine::Group& parent, const std::string& text, double x, double y,
                                           double size, const engine::Color& colour) {
  auto t = engine::newText(parent, text, x, y, size);
  t->fill = colour;
  return t;
}

// A line too long for the screen (a long name, another language) is set smaller.
void fitAcross(engine::Text& text) { text.setFitWidth(kTextRoom); }

engine::Color darker(engine::Color colour) {
  colour.r *= 0.55f;
  colour.g *= 0.55f;
  colour.b *= 0.55f;
  return colour;
}

}  // namespace

Roller::Roller(engine::Group& parent, Game& g)
    : game(g),
      charData(catalogueOf<CharacterData>(*g.lang)),
      sballData(catalogueOf<ShootballData>(*g.lang)),
      group(engine::newGroup(parent)) {
  group->name = "roller";
  background = newDimmer(*group, game, 0.8, false);
  background->isVisible = false;
  background->name = "rollerDimmer";
  buildStrip();
  buildRewardScreen();
  game.settle = [this] { runToStop(); };
  // Escape does not leave a roll or its reward: the market waits under them.
  engine::runtime().addKeyListener([this](const std::string& key, bool) { return key == "escape" && busy(); }, group);
}

Roller::~Roller() {
  // A roller never goes with a roll half done: its prize is granted first.
  runToStop();
  game.settle = nullptr;
  group->removeSelf();
}

void Roller::buildStrip() {
  gambler = engine::newContainer(*group, kStripWidth, kStripHeight);
  gambler->x = game.cx;
  gambler->y = game.cy - kStripRise;
  gambler->alpha = 0;
  stripPanel = engine::newRoundedRect(*gambler, 0, 0, kStripWidth, kStripHeight, 50);
  stripPanel->setFillColor(0, 0, 0);
  stripPanel->name = "rollerStrip";
  stripPanel->onTap = [this](const engine::TapEvent&) {
    slowDown();
    return true;
  };
  line = engine::newRect(*gambler, 0, 0, kLineWidth, kLineHeight);
  line->name = "rollerLine";
  tapInfo = colouredText(*group, game.text("slow_down"), game.cx, game.cy + kHintDrop, 40, engine::kWhite);
  fitAcross(*tapInfo);
  tapInfo->alpha = 0;
  tapInfo->name = "rollerHint";
}

void Roller::buildRewardScreen() {
  RewardScreen& r = reward;
  r.group = engine::newGroup(*group);
  r.group->name = "rollerReward";
  r.group->isVisible = false;
  const double cx = game.cx;
  r.congrats = colouredText(*r.group, game.text("congrats"), cx, 200, 100, kLabelYellow);
  fitAcross(*r.congrats);
  r.congrats->name = "rewardCongrats";
  r.rarity = colouredText(*r.group, "", cx, 320, 80, engine::kWhite);
  r.rarity->name = "rewardRarity";
  r.rays = engine::newImage(*r.group, "images/reward.png");
  r.rays->x = cx;
  r.rays->y = 730;
  r.rays->name = "rewardClaim";
  r.rays->onTap = [this](const engine::TapEvent&) {
    closeReward();
    return true;
  };
  r.name = colouredText(*r.group, "", cx, 1180, 80, engine::kWhite);
  fitAcross(*r.name);
  r.name->name = "rewardName";
  r.tapClaim = colouredText(*r.group, game.text("tap_claim"), cx, 1270, 50, engine::kWhite);
  fitAcross(*r.tapClaim);
  r.tapClaim->name = "rewardHint";
  // Above the notices, which stand near the bottom edge.
  r.button = engine::newImage(*r.group, "images/panel.png");
  r.button->setScale(1.1);
  r.button->x = cx + 170;
  r.button->y = 1460;
  r.button->name = "openAgain";
  r.buttonText = colouredText(*r.group, game.text("open_again"), r.button->x, r.button->y - 28, 45, kLabelYellow);
  r.buttonText->name = "openAgainText";
  fitToPlate(*r.buttonText, *r.button);
  r.button->onTap = [this](const engine::TapEvent&) {
    // A second tap before the first acts would pay twice.
    if (engine::runtime().active(openAgainPending_)) return true;
    for (const std::shared_ptr<engine::DisplayObject>& part :
         {std::static_pointer_cast<engine::DisplayObject>(reward.button),
          std::static_pointer_cast<engine::DisplayObject>(reward.buttonText),
          std::static_pointer_cast<engine::DisplayObject>(reward.price)})
      game.click(part);
    openAgainPending_ = engine::runtime().after(kPressDelayMs, [this] { openAgain(); }, group);
    return true;
  };
}

// ---------------------------------------------------------------- The draw

double Roller::luck() const {
  const double b = game.data.bonusLuck;
  if (std::isfinite(b) && b >= 0) return std::min(b, kMaxLuck);
  engine::logOnce("ERROR: bonusLuck " + std::to_string(b) + " is no luck; the box draws with 0");
  return 0;
}

void Roller::createList(int boxID, const std::string& boxType) {
  list.clear();
  total_ = 0;
  auto add = [this](int rewardID, const std::string& name, std::string image, const std::string& rarity,
                    long long weight) {
    list.push_back({rewardID, name, std::move(image), rarity, total_, total_ + weight});
    total_ += weight;
  };
  auto addCharacters = [&](int row, double b) {
    for (int r = 1; r <= charData.count(); ++r)
      add(r, charData.name(r), charData.iconPath(r), charData.rarity(r),
          weightOf(row, charData.rarity(r), b));
  };
  auto addShootballs = [&](int row, double b) {
    for (int p = 1; p <= sballData.count(); ++p)
      add(charData.count() + p, sballData.name(p), sballData.imagePath(p), sballData.rarity(p),
          weightOf(row, sballData.rarity(p), b));
  };
  // Character boxes never read the luck, nor does a lucky box's shootball half.
  if (boxType == "char") {
    addCharacters(boxID, 0);
  } else if (boxType == "sball") {
    addShootballs(boxID, luck());
  } else if (boxType == "random") {
    addCharacters(4, luck());
    addShootballs(4, 0);
  } else {
    engine::logOnce("ERROR: no box type \"" + boxType + "\"; its draw list stays empty");
  }
  totalChance = double(total_) / 100;
}

int Roller::entryAt(long long r) const {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].low <= r && r <= list[i].high) return int(i);
  return -1;
}

const DrawEntry& Roller::draw() const {
  static const DrawEntry kNothing;
  if (list.empty()) return kNothing;
  if (total_ < 2) {
    engine::logOnce("ERROR: a box's draw list weighs nothing; it gives its first item");
    return list.front();
  }
  // The top value 100 × total is left out, so the last item of any weight
  // has one chance fewer than its weight says.
  const int r = engine::runtime().rules().random(1, int(total_ - 1));
  return list[std::size_t(std::max(entryAt(r), 0))];
}

// ---------------------------------------------------------------- The strip

Cell Roller::createBox(const std::string& boxType, int boxID) { return createCard(draw(), boxType, boxID); }

Cell Roller::createCard(const DrawEntry& entry, const std::string& boxType, int boxID) {
  Cell cell;
  cell.prize = {entry.rewardID, entry.name, entry.image, entry.rarity, boxType, boxID};
  cell.card = engine::newGroup(*gambler);
  const engine::Color colour = rarityColor(entry.rarity, RarityGreen::Roller);
  // A darker frame keeps neighbouring cards of one rarity apart.
  auto frame = engine::newRect(*cell.card, 0, 0, kCardSize, kCardSize);
  frame->fill = darker(colour);
  frame->wipe = engine::LinearWipe{0, 1, 0.5, 0.1};
  auto panel = engine::newRoundedRect(*cell.card, 0, 0, 240, 240, 10);
  panel->fill = colour;
  panel->wipe = engine::LinearWipe{0, -1, 0.5, 0.2};
  auto image = engine::newImage(*cell.card, entry.image);
  image->y = -25;
  if (boxType == "sball") image->setScale(1.5);
  auto name = engine::newText(*cell.card, entry.name, 0, 90, 30);
  name->name = "rollerCardName";
  cell.halfWidth = std::max({kCardSize / 2, name->width() / 2, image->width() * image->xScale / 2});
  return cell;
}

void Roller::createTable(const std::string& boxType, int boxID) {
  for (int i = 0; i < kSlots; ++i) {
    Cell& cell = table[std::size_t(i)];
    if (cell.card) cell.card->removeSelf();
    cell = createBox(boxType, boxID);
    cell.card->x = kFirstSlotX + kCardStep * i;
    cell.index = i;
  }
}

void Roller::createRoller(int boxID, const std::string& boxType) {
  const Box* box = findBox(boxType, boxID);
  if (!box) return;
  boxType_ = boxType;
  boxID_ = boxID;
  group->toFront();
  gambler->alpha = 1;
  if (boxOpener) boxOpener->removeSelf();
  boxOpener = engine::newSprite(*group, box->sheet(), {{"open", {1, 2, 3}}});
  boxOpener->x = game.cx;
  boxOpener->y = game.cy + kBoxDrop;
  tapInfo->toFront();  // the opening lid and its sparkles rise behind the hint, never over it
  createList(boxID, boxType);
  createTable(boxType, boxID);
}

void Roller::removeRoller() { gambler->alpha = 0; }

void Roller::roll() {
  if (gambler->alpha <= 0) {
    engine::log("ERROR: roll without a box on the strip; nothing rolls");
    return;
  }
  background->isVisible = true;
  rolling = true;
}

void Roller::openBox(const std::string& boxType, int boxID) {
  createRoller(boxID, boxType);
  if (gambler->alpha <= 0) return;
  roll();
  // The draw list was made with the luck from before the raise.
  if (boxType_ == "random") game.data.bonusLuck = luck() + kLuckyRaise * boxID_;
}

bool Roller::buyBox(const std::string& boxType, int boxID) {
  const Box* box = findBox(boxType, boxID);
  if (!box) return false;
  SaveRecord before = game.data;
  if (!payKorvelCoin(game, box->price)) return false;
  // Until the strip stops on its prize, a save writes the record as it was
  // before the payment: no file holds the price paid without the prize.
  game.heldRecord = std::move(before);
  openBox(boxType, boxID);
  return true;
}

void Roller::slowDown() {
  if (speed > 25)
    speed = 25;
  else if (speed > 6)
    speed = 6;
}

void Roller::runToStop() {
  while (rolling) rollStep(1);
}

bool Roller::busy() const { return gambler->alpha > 0 || reward.group->isVisible; }

void Roller::update(double /*ms*/) {
  if (rolling) rollStep(game.dt());
  tapInfo->alpha = gambler->alpha;
  if (boxOpener) {
    boxOpener->alpha = gambler->alpha;
    if (rolling) shakeBox();
  }
  if (reward.group->isVisible) reward.rays->rotation = std::fmod(reward.rays->rotation + 1, 360);
}

// The strip moves by the frame's length but slows by the same step every
// frame: on a slow device a roll takes as many frames, lasts longer and runs
// farther. The card under the line when it stops is the prize.
void Roller::rollStep(double dt) {
  gambler->toFront();
  line->toFront();
  const double step = speed * dt;
  for (Cell& cell : table) {
    cell.card->x -= step;
    if (cell.card->x <= 0 && cell.card->x + step > 0) play(Sound::tick);  // a card passes the line
    if (cell.card->x < -kRecycleX) {
      // Seven steps to the right of where it went out, so the spacing stays
      // even; after a long stalled frame as many times seven as it takes.
      double x = cell.card->x;
      int index = cell.index;
      while (x < -kRecycleX) {
        x += kSlots * kCardStep;
        index += kSlots;
      }
      cell.card->removeSelf();
      cell = createBox(boxType_, boxID_);
      cell.card->x = x;
      cell.index = index;
    }
    if (std::abs(cell.card->x) < cell.halfWidth + kLineWidth / 2) prize_ = cell.prize;
  }
  speed -= kSlowing;
  if (speed <= 0) stop();
}

void Roller::shakeBox() {
  const double restX = game.cx, restY = game.cy + kBoxDrop;
  if (speed > 2) {
    // It shakes less as the strip slows.
    const int reach = int(std::floor(speed / 5));
    auto& looks = engine::runtime().looks();
    boxOpener->x = restX + looks.random(-reach, reach);
    boxOpener->y = restY + looks.random(-reach, reach);
    return;
  }
  boxOpener->x = restX;
  boxOpener->y = restY;
  boxOpener->setFrame(speed > 1 ? 2 : 3);
}

// ---------------------------------------------------------------- The reward

void Roller::stop() {
  rolling = false;
  play(Sound::stop);
  if (grant(prize_)) game.notify(unlockNotice(*game.lang, prize_.rewardName));
  // The luck moves on with the grant, in the same frame, so that no save
  // holds a rare prize with the pity that led to it still raised.
  if (prize_.rewardRarity != "Common") game.data.bonusLuck = 0;
  game.heldRecord.reset();
  engine::runtime().after(
      kStopToRewardMs,
      [this, prize = prize_] {
        removeRoller();
        setReward(prize.rewardName, prize.rewardRarity, prize.rewardImage, prize.rewardBoxID, prize.rewardBoxType);
        speed = kStartSpeed;
      },
      group);
}

bool Roller::grant(const Prize& prize) {
  auto& owned = prize.rewardID <= charData.count() ? game.data.characters : game.data.shootballs;
  return giveItem(game, owned, prize.rewardName);
}

void Roller::setReward(const std::string& name, const std::string& rarity, const std::string& image, int boxID,
                       const std::string& boxType) {
  RewardScreen& r = reward;
  play(rewardSound(rarityPosition(rarity)));
  r.boxType = boxType;
  r.boxID = boxID;
  const engine::Color colour = rarityColor(rarity, RarityGreen::Roller);
  r.rarity->setText(rarity);
  r.rarity->fill = colour;
  r.rays->fill = colour;
  r.name->setText(name);
  removeRewardPictures();
  r.item = engine::newImage(*r.group, image);
  r.item->setScale(r.item->width() < 128 ? 3 : 2);
  r.item->x = r.rays->x;
  r.item->y = r.rays->y;
  const Box* box = findBox(boxType, boxID);
  r.button->isVisible = r.buttonText->isVisible = box != nullptr;
  if (box) {
    r.box = engine::newImage(*r.group, box->sheet(), 1);
    r.box->setScale(0.55);
    r.box->x = game.cx - 240;
    r.box->y = r.button->y;
    r.price = newPriceTag(*r.group, box->price, 35);
    r.price->x = r.button->x;
    r.price->y = r.button->y + 32;
  }
  r.group->isVisible = true;
}

void Roller::removeRewardPictures() {
  RewardScreen& r = reward;
  for (const std::shared_ptr<engine::DisplayObject>& part :
       {std::static_pointer_cast<engine::DisplayObject>(r.item), std::static_pointer_cast<engine::DisplayObject>(r.box),
        std::static_pointer_cast<engine::DisplayObject>(r.price)})
    if (part) part->removeSelf();
  r.item.reset();
  r.box.reset();
  r.price.reset();
}

void Roller::closeReward() {
  reward.group->isVisible = false;
  removeRewardPictures();
  background->isVisible = false;
}

void Roller::openAgain() {
  const std::string boxType = reward.boxType;
  const int boxID = reward.boxID;
  closeReward();
  if (buyBox(boxType, boxID)) play(Sound::openAgain);
}

}  // namespace kz
