/*
 * Turns incoming damage into lost shield and health, and spreads a volley evenly across the body.
 * The constructor fills only the group and the shootball data, so the unique_ptr parts must be set
 * before the methods that use them run.
 */
#include "modules/combat/fighter.h"

#include <algorithm>

#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/core/entities.h"
#include "modules/combat/hud.h"
#include "modules/combat/mortality.h"
#include "modules/combat/shootballs.h"

namespace kz {

Fighter::Fighter(Game& g, Entities& w) : game(g), world(w), group(engine::newGroup(*w.group)), sballData(catalogueOf<ShootballData>(*g.lang)) {}

Fighter::~Fighter() = default;

engine::DisplayObject& Fighter::hitBox() { return *character->group; }

void Fighter::destroy() { group->removeSelf(); }

double Fighter::damageRed(double amount) const { return amount * 500 / (500 + abilities->bodyArmor); }

double Fighter::takeShieldDamage(double amount) {
  double& shield = abilities->curShield;
  // A shield of 30 hit for 50 drops to 0 and passes on 20; a hit of exactly 30 empties it and
  // passes on nothing.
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
  // Three balls start at -24, 0 and 24 from the body.
  for (int k = 1; k <= n; ++k)
    shootballs->create(character->x() - 12.0 * (n - 1) + 24.0 * (k - 1), character->y());
}

void Fighter::startHitFlash() {
  hitDelay = 100;
  hitAnimateTime = 250;
  hitAnimate = true;
}

void Fighter::updateHitFlash(double ms) {
  kz::updateHitFlash(*character->body, hitAnimate, hitDelay, hitAnimateTime, ms);
}

}  // namespace kz
