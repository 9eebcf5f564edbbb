#include "modules/combat/mortality.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/log.h"

namespace kz {

Mortality::Mortality(std::function<void()> die) : die_(std::move(die)) {}

void Mortality::takeDamage(double amount) {
  // A hit of 0 still counts: a shield that takes a hit whole passes 0 on, and
  // the trailing bar jumps to the health bar.
  if (std::isnan(amount) || amount < 0) {
    engine::log("mortality: a hit of " + std::to_string(amount) + " is not damage and is ignored");
    return;
  }
  lastHealth = curHealth;
  curHealth = std::max(0.0, curHealth - amount);
  if (!alive() && die_) die_();
}

}  // namespace kz
