#pragma once
// The animated body of the player and the boss: a 12-frame sheet with six
// sequences, chosen each frame from the direction the controller pushes.

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "modules/combat/movement.h"

namespace kz {

struct Game;
class Fighter;

class Character {
 public:
  // Builds the body group into the owner's group and plays its stand sequence.
  Character(Fighter& owner, Game& game);

  std::shared_ptr<engine::Group> group;  // the character's position; also the owner's hit box
  std::shared_ptr<engine::Sprite> body;
  Movement movement;

  // Moves, then picks the sequence from the acceleration.
  void update(double dt);
  // Rebuilds the sprite from the owner's current body image, standing.
  void recreateImage();
  void setSequence(const std::string& name);  // sets and plays it
  double x() const { return group->x; }
  double y() const { return group->y; }

  static std::vector<engine::SpriteSequence> sequences();

 private:
  Fighter& owner_;
};

}  // namespace kz
