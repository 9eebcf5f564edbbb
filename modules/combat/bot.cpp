/*
 * Builds an enemy's picture and health display in one group and redraws them as the enemy moves
 * and loses health. The parts are placed relative to that group, so moving or scaling it carries
 * them all along. The picture starts as a placeholder and is swapped once the enemy's type is
 * known. The numbers are read from the owner's Mortality on each update, so it must exist by the
 * first one.
 */
#include "modules/combat/bot.h"

#include "engine/runtime.h"
#include "modules/combat/enemies.h"
#include "modules/combat/enemy.h"
#include "modules/core/format.h"
#include "modules/core/game.h"
#include "modules/combat/mortality.h"

namespace kz {

namespace {

constexpr double kEdge = 164;
constexpr double kRoamBeyondEdges = 12000;  // room to walk in from far beside the screen
constexpr double kBarWidth = 100, kBarHeight = 10, kBarY = -100;
constexpr double kBoxWidth = 75, kBoxHeight = 20, kBoxY = -110;
constexpr double kTextY = -115, kTextSize = 20;
constexpr double kImmuneBoxMargin = 20;
constexpr double kPaladinScale = 1.25;
constexpr int kPlaceholderFrames = 16;

std::shared_ptr<engine::Rect> darkPlate(engine::Group& parent, double y, double width, double height) {
  auto plate = engine::newRect(parent, 0, y, width, height);
  plate->setFillColor(0, 0, 0);
  plate->alpha = 0.5;
  return plate;
}

}  // namespace

// The movement is handed the group, which works because the header declares group before movement.
Bot::Bot(Enemy& owner, Enemies& enemies, Game& game)
    : group(engine::newGroup(*owner.group)),
      movement(group, kEdge - kRoamBeyondEdges, game.cw - kEdge + kRoamBeyondEdges, 0, game.ch),
      owner_(owner),
      game_(game) {
  group->name = "enemy";
  // Until it spawns, any face of the sheet will do: a look only.
  body = engine::newImage(*group, enemies.sheet, engine::runtime().looks().random(1, kPlaceholderFrames));
  healthBackground = darkPlate(*group, kBarY, kBarWidth, kBarHeight);
  healthBox = darkPlate(*group, kBoxY, kBoxWidth, kBoxHeight);
  // With its anchor at the left end, the bar starts at -50, where the centred 100-wide plate
  // behind it begins.
  healthBar = engine::newRect(*group, -kBarWidth / 2, kBarY, kBarWidth, kBarHeight);
  healthBar->anchorX = 0;  // shrinks towards its left end
  healthBar->setFillColor(0.56, 0.93, 0.56);
  healthText = engine::newText(*group, "", 0, kTextY, kTextSize);
  healthText->name = "enemyHealth";
  healthText->setFillColor(1, 1, 1);
}

Bot::~Bot() = default;

// The owner's type must be set first, as it names the file. The new picture goes to the back so
// that it doesn't cover the health display.
void Bot::reloadImage() {
  body->removeSelf();
  body = engine::newImage(*group, "images/Enemies/" + owner_.type + ".png");
  body->toBack();
}

void Bot::update(double dt) {
  movement.move(dt);
  const Mortality& health = *owner_.mortality;
  // Health or a maximum of 0 gives a sliver 1 unit wide and avoids dividing by zero; 30 of 120
  // health gives 25 units.
  double fraction = health.curHealth > 0 && health.maxHealth > 0 ? health.curHealth / health.maxHealth : 0.01;
  healthBar->w = fraction * kBarWidth;
  if (owner_.immune()) {
    healthText->setText(game_.text("immune"));
    // The text must be set before its width is read, since the word's length depends on the
    // language.
    healthBox->w = healthText->width() + kImmuneBoxMargin;
  } else {
    healthText->setText(numberFixer(health.curHealth));
    healthBox->w = kBoxWidth;
  }
  if (owner_.isPaladin()) group->setScale(kPaladinScale);
}

}  // namespace kz
