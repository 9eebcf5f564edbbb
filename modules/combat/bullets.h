#pragma once
// An enemy's bullets: they fall towards the player, trailing a flame in the
// enemy's colour, and hit only the player.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "modules/core/game.h"
#include "modules/combat/movement.h"

namespace kz {

class Enemy;
class Bullets;

class Bullet : public DamageSource, public std::enable_shared_from_this<Bullet> {
 public:
  Bullet(Bullets& group, Enemy& source);
  ~Bullet() override;

  std::shared_ptr<engine::Image> image;     // 24 × 24, tinted red
  std::shared_ptr<engine::Sprite> emitter;  // the flame trail, 25 units above
  Enemy& source;
  bool removed = false;
  std::optional<Movement> movement;

  Damage damageCalc() override;
  void remove();
  void collisionCheck();

 private:
  friend class Bullets;
  // Sets it off from (x, y), falling (1) or rising (-1), and starts its per-frame work.
  void launch(double x, double y, int direction);
  void followBullet();  // keeps the flame above the bullet
  void frame(double dt);
  // Its 24 × 24 box overlaps or touches the hit box.
  bool touches(engine::DisplayObject& box) const;
  Bullets& group_;
  engine::Handle listener_;
};

class Bullets {
 public:
  Bullets(Enemy& owner, Game& game);
  ~Bullets();

  std::shared_ptr<engine::Group> group;
  std::shared_ptr<const engine::ImageSheet> sheet;
  std::vector<std::shared_ptr<Bullet>> list;

  // At the body unless given; direction defaults to the enemy's.
  Bullet& create(std::optional<double> x = {}, std::optional<double> y = {}, std::optional<int> direction = {});
  void remove(Bullet& bullet);
  void removeAll();

  Enemy& owner() { return owner_; }
  Game& game() { return game_; }

 private:
  Enemy& owner_;
  Game& game_;
};

}  // namespace kz
