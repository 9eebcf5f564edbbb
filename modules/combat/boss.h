#pragma once
// The boss after wave 5: one large fighter near the top that strafes under
// the AI, fires shootballs down at the player, fills its energy from hits
// and spends it on ultimates, rages at half health, and passes the level
// when beaten.

#include <memory>
#include <string>

#include "engine/emitter.h"
#include "modules/combat/burn.h"
#include "modules/combat/fighter.h"
#include "modules/combat/thinker.h"

namespace kz {

class Boss : public Fighter, public ThinkerOwner, public std::enable_shared_from_this<Boss> {
 public:
  Boss(Game& game, Entities& world);
  ~Boss() override;
  // Builds the boss hidden and registers it; called once by the world.
  static std::shared_ptr<Boss> create(Game& game, Entities& world);

  std::unique_ptr<Thinker> thinker;
  Burn burnState;
  double shootDelay = 1000;
  bool raged = false;
  bool casting = false;
  std::string ultimate;  // "rain", "line", "rage" or empty
  double castingDelay = 1000, ultimateDelay = 0, ultimateTime = 1000;
  bool died = false;
  double dieDelay = 1000;
  std::shared_ptr<engine::Emitter> dieEmitter;

  void spawn();
  void hit(DamageSource& source) override;
  void burn(double percent);
  double moveSpeed() const override;
  void prepareShoot(double ms);
  void castUltimate(const std::string& kind);
  void die() override;

  // ThinkerOwner
  Movement& thinkerMovement() override;
  double thinkerX() const override;
  double thinkerY() const override;
  bool isCasting() const override { return casting; }

 private:
  void frame(double ms);
  void runUltimate(double ms);
  void volley();
};

}  // namespace kz
