#pragma once
// One foe of a wave: it walks in from beside the screen, wanders in a band
// near the top under the AI, fires bullets down at the player, reacts to
// hits by its kind ("normal", "paladin", "warrior", "wizard"), can burn,
// and pays experience when it dies.

#include <memory>
#include <string>

#include "engine/emitter.h"
#include "modules/combat/burn.h"
#include "modules/core/game.h"
#include "modules/combat/thinker.h"

namespace kz {

class Entities;
class Enemies;
class Bot;
class Bullets;
class Mortality;

class Enemy : public Combatant, public ThinkerOwner, public std::enable_shared_from_this<Enemy> {
 public:
  Enemy(Enemies& group, Entities& world, Game& game);
  ~Enemy() override;
  // Builds the enemy's parts into the enemy group, registers it, hidden.
  static std::shared_ptr<Enemy> create(Enemies& group, Entities& world, Game& game);

  std::string type = "normal";
  int level = 1;
  bool visible = false;
  bool removed = false;
  int bulletDir = 1;
  std::string bulletImage = "images/shootball.png";
  std::shared_ptr<engine::Group> group;  // inside the enemy group
  std::unique_ptr<Bot> bot;              // the body; also the hit box
  std::unique_ptr<Bullets> bullets;
  std::unique_ptr<Mortality> mortality;
  std::unique_ptr<Thinker> thinker;
  bool hitAnimate = false;
  double hitDelay = 0, hitAnimateTime = 0;
  double shootDelay = 1500;
  Burn burnState;
  double ultiDelay = 10000;
  int ultiUp = 0;
  std::shared_ptr<engine::Emitter> dieEmitter;

  // Places and starts the enemy beyond the left or right edge.
  void spawn(double nearDistance, double farDistance, const std::string& kind);
  void hit(DamageSource& source) override;
  void burn(double percent);
  // A wizard takes nothing while another enemy of its group is still alive.
  bool immune() const;
  double moveSpeed() const override { return 30; }
  void prepareShoot(double ms);
  void die();
  // Leaves the fight, once.
  void remove();

  // Combatant
  void destroy() override;
  engine::DisplayObject& hitBox() override;
  bool isVisible() const override { return visible; }
  // ThinkerOwner
  Movement& thinkerMovement() override;
  double thinkerX() const override;
  double thinkerY() const override;
  bool isPaladin() const override { return type == "paladin"; }

  Game& game() { return game_; }

 private:
  void frame(double ms);
  void rain(double ms);
  void updateHitFlash(double ms);
  Enemies& group_;
  Entities& world_;
  Game& game_;
  engine::Handle listener_;
  bool dying_ = false;  // the death burst has its own removal
};

}  // namespace kz
