#pragma once
// The projectiles of the player (flying up) and of the boss (falling): each
// fighter's group creates, moves, hit-tests and removes its shootballs.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/emitter.h"
#include "modules/core/game.h"
#include "modules/combat/movement.h"

namespace kz {

class Fighter;
class Shootballs;

class Shootball : public DamageSource, public std::enable_shared_from_this<Shootball> {
 public:
  Shootball(Shootballs& group, Fighter& source);
  ~Shootball() override;

  std::shared_ptr<engine::Image> image;      // 48 × 48; also the hit box
  std::shared_ptr<engine::Sprite> emitter;   // the flame trail
  std::shared_ptr<engine::Emitter> legendary;
  Fighter& source;
  bool removed = false;
  std::optional<Movement> movement;
  int direction = -1;
  double trailScale = 1;

  Damage damageCalc() override;
  void remove();
  void collisionCheck();
  void frame(double dt);

 private:
  friend class Shootballs;
  // Sets it off from (x, y) in the direction (1 falls, -1 rises) and starts its per-frame work.
  void launch(double x, double y, int direction);
  // Keeps the flame behind the ball and the legendary glow on it.
  void followBall();
  // The 48 × 48 box around the ball overlaps or touches the hit box.
  bool touches(engine::DisplayObject& box) const;

  Shootballs& group_;
  engine::Handle listener_;
};

class Shootballs {
 public:
  Shootballs(Fighter& owner, Game& game);
  ~Shootballs();

  std::shared_ptr<engine::Group> group;
  std::shared_ptr<const engine::ImageSheet> sheet;
  std::vector<std::shared_ptr<Shootball>> list;

  // At the owner's character unless given; direction defaults to the owner's.
  Shootball& create(std::optional<double> x = {}, std::optional<double> y = {}, std::optional<int> direction = {});
  void remove(Shootball& shootball);
  void removeAll();

  Fighter& owner() { return owner_; }
  Game& game() { return game_; }

 private:
  friend class Shootball;
  void forget(const Shootball& shootball);  // takes a removed ball out of the list

  Fighter& owner_;
  Game& game_;
};

}  // namespace kz
