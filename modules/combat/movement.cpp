/*
 * Moves a display object by acceleration, damped velocity and a bounding box. The object is held
 * weakly, so once it is gone a step does nothing, not even to the velocity.
 */
#include "modules/combat/movement.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/log.h"

namespace kz {

namespace {

constexpr double kDamping = 0.9;

void orderBounds(double& low, double& high, const char* axis) {
  if (low <= high) return;
  engine::log(std::string("movement: the ") + axis + " box is given upside down (" + std::to_string(low) + " > " +
              std::to_string(high) + "); its bounds are swapped");
  std::swap(low, high);
}

double clamped(double value, double low, double high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace

Movement::Movement(const std::shared_ptr<engine::DisplayObject>& object, double minX, double maxX, double minY,
                   double maxY)
    : minX(minX), maxX(maxX), minY(minY), maxY(maxY), object_(object) {
  // this-> is needed: the plain names are the parameters, and swapping those would leave the
  // members upside down.
  orderBounds(this->minX, this->maxX, "x");
  orderBounds(this->minY, this->maxY, "y");
}

void Movement::move(double dt) {
  auto object = object_.lock();
  if (!object) return;
  // A NaN let in here would stay in the velocity for good. With dt 0 the step still damps and
  // glides on.
  if (!std::isfinite(dt) || dt < 0) {
    engine::logOnce("movement: a frame time that is negative or not a number is taken as 0");
    dt = 0;
  }
  velX = (velX + speedX * dt) * kDamping;
  velY = (velY + speedY * dt) * kDamping;
  object->x = clamped(object->x + velX, minX, maxX);
  object->y = clamped(object->y + velY, minY, maxY);
}

}  // namespace kz
