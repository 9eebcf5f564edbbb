#include "modules/combat/thinker.h"

#include "engine/measure.h"
#include "engine/runtime.h"
#include "modules/core/game.h"
#include "modules/combat/movement.h"

namespace kz {

namespace {

constexpr double kPullBack = 300;  // beyond this from the middle it turns back towards it
constexpr double kBandMiddle = 400;
constexpr int kWalkIn = 5;  // times its speed when it walks in from beyond an edge

// A percentage test: a roll of 1 to 100 below `chance`.
bool roll(engine::Random& rules, int chance) { return rules.random(1, 100) < chance; }

int anyDirection(engine::Random& rules) { return rules.random(-1, 1); }

}  // namespace

Thinker::Thinker(ThinkerOwner& owner, Game& game) : owner_(owner), game_(game) {}

void Thinker::think(double ms) {
  auto& rules = engine::runtime().rules();
  if (engine::countDown(thinkDelay, ms, engine::Countdown::fallOrAct)) {
    double x = owner_.thinkerX();
    double y = owner_.thinkerY();
    if (x > game_.cx + kPullBack)
      dirX = roll(rules, 95) ? -1 : anyDirection(rules);
    else if (x < game_.cx - kPullBack)
      dirX = roll(rules, 95) ? 1 : anyDirection(rules);
    else
      dirX = anyDirection(rules);
    if (owner_.isPaladin())
      dirY = roll(rules, 90) ? rules.random(0, 1) : anyDirection(rules);  // drifts down its band
    else if (y > kBandMiddle)
      dirY = roll(rules, 60) ? rules.random(-1, 0) : anyDirection(rules);
    else
      dirY = roll(rules, 60) ? rules.random(0, 1) : anyDirection(rules);
    thinkDelay = rules.random(250, 750);
  }

  Movement& motion = owner_.thinkerMovement();
  double speed = owner_.moveSpeed();
  motion.speedY = dirY * speed / 200;
  // Beyond an edge it walks in fast, and keeps that pace until its next decision.
  if (owner_.thinkerX() < 0)
    dirX = kWalkIn;
  else if (owner_.thinkerX() > game_.cw)
    dirX = -kWalkIn;
  motion.speedX = dirX * speed / 100;
  if (owner_.isCasting()) {
    dirX = 0;
    motion.speedX = 0;
  }
}

}  // namespace kz
