/*
 * Passes a hit through armour, then the shield, and hands what is left, even 0, to mortality. The
 * hit flash works apart from that: startHitFlash() sets its timers, and updateHitFlash() plays
 * them down frame by frame.
 */
#include "modules/fighter.h"

#include <algorithm>

#include "modules/abilities.h"
#include "modules/character.h"
#include "modules/entities.h"
#include "modules/hud.h"
#include "modules/mortality.h"
#include "modules/shootballs.h"

namespace kz {

Fighter::Fighter(Game& g, Entities& w) : game(g), world(w), group(engine::newGroup(*w.group)), sballData(*g.lang) {}

Fighter::~Fighter() = default;

engine::DisplayObject& Fighter::hitBox() { return *character->group; }

void Fighter::destroy() { group->removeSelf(); }

// Armour gives less the more there is: a hit of 100 lands as 100 at armour 0, 50 at 500 and 25 at
// 1500.
double Fighter::damageRed(double amount) const { return amount * 500 / (500 + abilities->bodyArmor); }

double Fighter::takeShieldDamage(double amount) {
  double& shield = abilities->curShield;
  if (shield - amount < 0) {
    double excess = amount - shield;
    shield = 0;
    return excess;
  }
  shield -= amount;
  return 0;
}

void Fighter::takeDamage(double amount) { mortality->takeDamage(takeShieldDamage(damageRed(amount))); }

void Fighter::fire() {
  int n = abilities->xShoot;
  // Shots start 24 units apart, centred on the character: three of them at x - 24, x and x + 24.
  for (int k = 1; k <= n; ++k)
    shootballs->create(character->x() - 12.0 * (n - 1) + 24.0 * (k - 1), character->y());
}

void Fighter::startHitFlash() {
  hitDelay = 100;
  hitAnimateTime = 250;
  hitAnimate = true;
}

void Fighter::updateHitFlash(double ms) {
  auto& body = *character->body;
  if (!hitAnimate) {
    body.x = 0;
    body.y = 0;
    body.setFillColor(1, 1, 1);
    return;
  }
  // The shake only looks; it decides nothing.
  auto& looks = engine::runtime().looks();
  body.x = looks.random(-5, 5);
  body.y = looks.random(-5, 5);
  if (hitDelay > 0) {
    body.setFillColor(1, 0, 0);
    hitDelay -= ms;
  } else if (hitAnimateTime > 0) {
    // Runs from 0 to 1 over the 250 ms, so the body fades from red back to white.
    double t = 1 - hitAnimateTime / 250;
    body.setFillColor(1, t, t);
    hitAnimateTime -= ms;
  } else {
    hitAnimate = false;
  }
}

}  // namespace kz
