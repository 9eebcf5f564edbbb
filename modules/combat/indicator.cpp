#include "modules/combat/indicator.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/log.h"
#include "engine/measure.h"
#include "modules/core/game.h"

namespace kz {

namespace {

constexpr double kTickMs = 16;
constexpr int kTicks = 40;
constexpr int kFadeAfterTick = 30;
constexpr double kJumpSpeed = -40;
constexpr double kGravity = 2.5;
constexpr int kDrift = 10;  // the sideways speed is drawn from -kDrift..kDrift

struct DigitStyle {
  const std::shared_ptr<const engine::ImageSheet>& sheet;
  double scale;
  double spacing;
};

DigitStyle styleFor(const Game& game, bool crit) {
  if (crit) return {game.redNumbers, 1.25, 70};
  return {game.numbers, 1, 55};
}

// The digits to show, a fraction rounded up; a negative value or one that is
// not a number is no damage and shows 0.
std::string digitsOf(double value) {
  if (!std::isfinite(value) || value < 0) {
    engine::log("indicator: " + std::to_string(value) + " is not an amount of damage; 0 is shown");
    return "0";
  }
  char digits[400];  // the largest double has 309 digits
  std::snprintf(digits, sizeof digits, "%.0f", engine::roundUp(value) + 0.0);  // + 0.0 turns -0 into 0
  return digits;
}

void addDigits(engine::Group& group, const std::string& digits, const DigitStyle& style) {
  for (size_t i = 0; i < digits.size(); ++i) {
    auto digit = engine::newImage(group, style.sheet, digits[i] - '0' + 1);
    digit->setScale(style.scale);
    digit->x = double(i) * style.spacing;
  }
}

// One tick of the flight: it falls a little faster each tick and fades out
// over the last ten.
void fly(engine::DisplayObject& number, double driftX, int tick) {
  number.x += driftX;
  number.y += kJumpSpeed + kGravity * tick;
  if (tick > kFadeAfterTick) number.alpha = 1 - (tick - kFadeAfterTick) * 0.1;
  if (tick >= kTicks) number.removeSelf();
}

}  // namespace

void indicator(Game& game, double value, double x, double y, bool crit) {
  DigitStyle style = styleFor(game, crit);
  if (!style.sheet) {
    engine::logOnce("indicator: the digit sheets are not built yet; no number is shown");
    return;
  }
  auto number = engine::newGroup(game.root());
  number->name = "indicator";
  number->x = x;
  number->y = y;
  addDigits(*number, digitsOf(value), style);
  // The drift is only a look, so it must not draw from the fight's generator.
  double driftX = engine::runtime().looks().random(-kDrift, kDrift);
  std::weak_ptr<engine::Group> weak = number;
  engine::runtime().performWithDelay(
      kTickMs,
      [weak, driftX](int tick) {
        if (auto n = weak.lock()) fly(*n, driftX, tick);
      },
      kTicks, number);
}

}  // namespace kz
