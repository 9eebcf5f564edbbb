#pragma once
// The touch band of the fight: the lower half of the screen without its
// bottom tenth; more touches on one side than the other walk that way.

#include <map>
#include <memory>
#include <vector>

#include "engine/display.h"

namespace kz {

struct Game;
class Player;

class TouchMovement {
 public:
  TouchMovement(engine::Group& world, Player& player, Game& game);
  ~TouchMovement();

  std::map<int, engine::Vec2> touches;  // by touch id: last position
  std::vector<int> touchIDs;            // in the order they began

  void forgetAll();
  // Sets the character's acceleration from the touches in the band.
  void update();
  // What a touch anywhere on the screen tells the band.
  void onTouch(const engine::TouchEvent& event);
  bool inBand(const engine::Vec2& p) const;
  // Left/A and Right/D press the band's halves on the desktop.
  void key(const std::string& name, bool down);

 private:
  Player& player_;
  Game& game_;
  std::shared_ptr<engine::Group> group_;
};

}  // namespace kz
