#pragma once
// A burn set by the flame spell: 25 ticks 200 ms apart, each a hit of a
// share of the target's maximum health; a running burn is neither renewed
// nor stacked.

#include <functional>

namespace kz {

struct Burn {
  bool burning = false;
  double burnDelay = 200;
  double burnTime = 5000;
  double burnDamage = 0;  // percent of maximum health per tick

  // Starts a burn unless one is running.
  void start(double percent);
  // Each frame of a fight; `tick` is called with the damage of each tick.
  void update(double ms, double maxHealth, const std::function<void(double damage)>& tick);
};

}  // namespace kz
