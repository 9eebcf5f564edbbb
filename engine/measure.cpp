#include "engine/measure.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A millionth of a millisecond is far below a frame and far above the drift of any fight.
constexpr double kMsHair = 1e-6;
// A shown number within a billionth, or a millionth of a millionth of its
// size, of a whole number is that number.
double hair(double x) { return std::max(1e-9, 1e-12 * std::abs(x)); }
}  // namespace

bool runOut(double msLeft) { return msLeft <= kMsHair; }

bool countDown(double& msLeft, double ms, Countdown shape) {
  if (shape == Countdown::fallOrAct && runOut(msLeft)) return true;
  msLeft -= ms;
  return shape == Countdown::fallThenAct && runOut(msLeft);
}

double roundDown(double x) { return std::floor(x + hair(x)); }
double roundUp(double x) { return std::ceil(x - hair(x)); }

}  // namespace engine
