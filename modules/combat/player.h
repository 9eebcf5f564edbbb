#pragma once
// The fighter the person playing controls: it slides along the bottom of
// the field under touch or tilt, fires while the shootballer is on, takes
// hits through armour and shield, and runs the end of a fight.

#include <memory>

#include "engine/emitter.h"
#include "modules/combat/characterdata.h"
#include "modules/combat/fighter.h"

namespace kz {

class TouchMovement;

class Player : public Fighter, public std::enable_shared_from_this<Player> {
 public:
  Player(Game& game, Entities& world);
  ~Player() override;
  // Builds the player's parts and registers it; called once by the world.
  static std::shared_ptr<Player> create(Game& game, Entities& world);

  const CharacterData& charData;
  std::string bodyIcon;
  std::unique_ptr<Skills> skillSet;
  std::unique_ptr<TouchMovement> touchMovement;
  std::shared_ptr<engine::Emitter> legendary;
  std::shared_ptr<engine::Emitter> dieEmitter;
  std::string name;

  double shootDelay = 0;
  int bonusShoot = 0;
  int reviveAmount = 1;
  bool died = false;
  double dieDelay = 0, afterDieDelay = 0;
  double lastXP = 0, lastKorvelCoin = 0;
  int acceStage = 0;

  Skills* skills() override { return skillSet.get(); }
  const Skills* skills() const override { return skillSet.get(); }
  bool isPlayer() const override { return true; }

  void spawn();
  void hit(DamageSource& source) override;
  void addXP(double amount);
  void prepareShoot(double ms);
  void die() override;
  void acceUpdate(double gx);
  // Tilt steers only where there is an accelerometer to read; everywhere
  // else the touch band and the keyboard steer, whatever the setting says.
  bool tiltSteers() const;
  // Speed factor of the rage spell while it is in effect, else 1.
  double rageFactor() const;
  // The character's image and icon from the save record's choice.
  void loadLook();

 private:
  void frame(double ms);
  void walkToNextLevel(double dt);
};

}  // namespace kz
