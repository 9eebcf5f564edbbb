#pragma once
// The one rule everything in a fight moves by: a controller sets an
// acceleration, the velocity takes it in and is damped, and the position
// stays inside a box.

#include <memory>

#include "engine/display.h"

namespace kz {

struct Movement {
  // The box comes as both x bounds, then both y bounds.
  Movement(const std::shared_ptr<engine::DisplayObject>& object, double minX, double maxX, double minY, double maxY);

  double speedX = 0, speedY = 0;  // acceleration, per frame unit
  double velX = 0, velY = 0;      // added to the position on every move
  double minX, maxX, minY, maxY;

  // One step with the frame time in 60 Hz frame units. The damping is applied
  // once per step whatever dt is, so at a steady dt the velocity settles at
  // nine times speed × dt. The box stops the position, never the velocity.
  void move(double dt);

 private:
  std::weak_ptr<engine::DisplayObject> object_;
};

}  // namespace kz
