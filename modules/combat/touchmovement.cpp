/*
 * Turns touches and key presses into the character's horizontal speed. Both end in onTouch, which
 * keeps the last position of each touch; update then counts the touches in the band on either side
 * of the middle and writes the speed. The two containers must hold the same ids, since update
 * looks up each listed id in the map.
 */
#include "modules/combat/touchmovement.h"

#include <algorithm>

#include "engine/runtime.h"
#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/combat/player.h"

namespace kz {

namespace {
// The keyboard presses the band's halves as touches of its own.
constexpr int kLeftKeyTouch = -1;
constexpr int kRightKeyTouch = -2;
}  // namespace

TouchMovement::TouchMovement(engine::Group& world, Player& player, Game& game)
    : player_(player), game_(game), group_(engine::newGroup(world)) {
  group_->name = "touchBand";
  // The band is marked by two rectangles too faint to see.
  for (double x : {game.cx / 2, game.cx * 1.5}) {
    auto half = engine::newRect(*group_, x, game.cy + 0.2 * game.ch, game.cw / 2, 0.4 * game.ch);
    half->setFillColor(1, 1, 1, 1.0 / 255);
  }
  auto& rt = engine::runtime();
  rt.addTouchListener([this](const engine::TouchEvent& e) { onTouch(e); }, group_);
  rt.addKeyListener(
      [this](const std::string& name, bool down) {
        if (name != "left" && name != "right" && name != "a" && name != "d") return false;
        key(name, down);
        return true;
      },
      group_);
}

TouchMovement::~TouchMovement() { group_->removeSelf(); }

void TouchMovement::forgetAll() {
  touches.clear();
  touchIDs.clear();
}

void TouchMovement::onTouch(const engine::TouchEvent& e) {
  bool tracked = touches.contains(e.id);
  switch (e.phase) {
    case engine::TouchPhase::began:
      // A second `began` for a tracked id only moves it, so touchIDs holds no id twice and update
      // counts it once.
      if (!tracked) touchIDs.push_back(e.id);
      touches[e.id] = {e.x, e.y};
      break;
    case engine::TouchPhase::moved:
      if (tracked) touches[e.id] = {e.x, e.y};
      break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      touches.erase(e.id);
      std::erase(touchIDs, e.id);
      break;
  }
}

void TouchMovement::key(const std::string& name, bool down) {
  bool left = name == "left" || name == "a";
  // Left and A share one id: both held count as a single touch, and releasing either ends it.
  int id = left ? kLeftKeyTouch : kRightKeyTouch;
  // Halfway down the band, which runs from cy to cy + 0.4 * ch, so inBand accepts it.
  engine::Vec2 at{left ? game_.cx / 2 : game_.cx * 1.5, game_.cy + 0.2 * game_.ch};
  onTouch({down ? engine::TouchPhase::began : engine::TouchPhase::ended, id, at.x, at.y, at.x, at.y});
}

bool TouchMovement::inBand(const engine::Vec2& p) const {
  return p.y > game_.cy && p.y < game_.cy + 0.4 * game_.ch;
}

void TouchMovement::update() {
  // Outside a fight, or when tilt steers, speedX keeps the value it has.
  if (game_.stage() != Stage::fight || player_.tiltSteers()) return;
  int left = 0, right = 0;
  for (int id : touchIDs) {
    const engine::Vec2& p = touches.at(id);
    if (!inBand(p)) continue;
    (p.x <= game_.cx ? left : right) += 1;
  }
  double speed = player_.abilities->moveSpeed / 100 * player_.rageFactor();
  // Equal counts, none at all included, give a speed of 0.
  player_.character->movement.speedX = left > right ? -speed : right > left ? speed : 0;
}

}  // namespace kz
