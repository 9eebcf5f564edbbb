#pragma once
// What the player and the boss share: a body that walks in its box, health
// and stats, a HUD, a shootball group and the hit flash.

#include <memory>
#include <string>

#include "modules/combat/shootballdata.h"
#include "modules/core/game.h"

namespace kz {

class Entities;
class Character;
class Mortality;
class Abilities;
class Hud;
class Shootballs;
class Skills;

class Fighter : public Combatant {
 public:
  Fighter(Game& game, Entities& world);
  ~Fighter() override;

  Game& game;
  Entities& world;
  std::shared_ptr<engine::Group> group;  // the fighter's display group in the world

  // What the body reads.
  std::string bodyImage;
  std::string bodyStandSequence;
  std::string moveRightSequence = "right";
  std::string moveLeftSequence = "left";
  // What its shootballs read.
  int ballID = 1;
  std::string ballIcon;
  int shootballDir = -1;  // -1 flies up (the player), 1 down (the boss)
  const ShootballData& sballData;

  std::unique_ptr<Character> character;
  std::unique_ptr<Mortality> mortality;
  std::unique_ptr<Abilities> abilities;
  std::unique_ptr<Hud> hud;
  std::unique_ptr<Shootballs> shootballs;

  bool visible = false;
  // Hit flash: red for hitDelay ms, then back to white over hitAnimateTime ms.
  bool hitAnimate = false;
  double hitDelay = 0;
  double hitAnimateTime = 0;

  // The player's skill system; the boss has none.
  virtual Skills* skills() { return nullptr; }
  virtual const Skills* skills() const { return nullptr; }
  virtual void die() = 0;

  engine::DisplayObject& hitBox() override;
  bool isVisible() const override { return visible; }
  void destroy() override;

  // Armour: damage × 500 / (500 + bodyArmor).
  double damageRed(double amount) const;
  // Takes the amount off the shield and returns what it could not hold.
  double takeShieldDamage(double amount);
  // Armour, then shield, then health.
  void takeDamage(double amount);
  // xShoot shootballs from the body, 24 units apart and centred on it.
  void fire();
  void startHitFlash();
  // Shakes and tints the body while a hit flash runs.
  void updateHitFlash(double ms);
};

}  // namespace kz
