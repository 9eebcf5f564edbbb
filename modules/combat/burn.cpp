#include "modules/combat/burn.h"

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/measure.h"

namespace kz {

namespace {
constexpr double kTickMs = 200;
constexpr double kBurnMs = 5000;  // 25 ticks
}  // namespace

void Burn::start(double percent) {
  if (burning) return;
  if (!std::isfinite(percent) || percent < 0) {
    engine::log("burn: a share of " + std::to_string(percent) + " % is not a burn; nothing burns");
    return;
  }
  burning = true;
  burnDelay = kTickMs;
  burnTime = kBurnMs;
  burnDamage = percent;
}

void Burn::update(double ms, double maxHealth, const std::function<void(double damage)>& tick) {
  if (!burning) return;
  if (engine::runOut(burnTime)) {
    burning = false;
    return;
  }
  if (!engine::countDown(burnDelay, ms, engine::Countdown::fallOrAct)) return;
  // The state moves on before the tick: a tick that kills may take the target away.
  burnDelay = kTickMs;
  burnTime -= kTickMs;
  burning = !engine::runOut(burnTime);
  tick(maxHealth / 100 * burnDamage);
}

}  // namespace kz
