#pragma once
// An enemy's body: its picture and the health display above it. The whole
// group is the enemy's hit box.

#include <memory>

#include "engine/display.h"
#include "modules/combat/movement.h"

namespace kz {

struct Game;
class Enemy;
class Enemies;

class Bot {
 public:
  Bot(Enemy& owner, Enemies& group, Game& game);
  ~Bot();

  std::shared_ptr<engine::Group> group;  // the enemy's position and hit box
  std::shared_ptr<engine::Image> body;
  std::shared_ptr<engine::Rect> healthBackground, healthBox, healthBar;
  std::shared_ptr<engine::Text> healthText;
  Movement movement;

  // The kind's own picture in place of the placeholder.
  void reloadImage();
  // Moves and redraws the health display.
  void update(double dt);

 private:
  Enemy& owner_;
  Game& game_;
};

}  // namespace kz
