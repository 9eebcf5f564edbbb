// Countdowns and shown numbers look past the hair that floating point leaves.

#include <gtest/gtest.h>

#include "engine/measure.h"

namespace {

// Checks the time and rounding helpers against whole-number answers that plain floating-point
// arithmetic would narrowly miss.
constexpr double kFrameMs = 1000.0 / 60;

// Counts calls to countDown; the call that returns true ends the loop uncounted, hence the + 1.
int framesToRunOut(double ms) {
  int frames = 0;
  while (!engine::countDown(ms, kFrameMs)) ++frames;
  return frames + 1;
}

TEST(Countdown, RunsOutOnTheFrameItsTimeIsUp) {
  struct Case {
    double ms;
    int frames;
  };
  // Zero and negative times still take one frame.
  for (Case c : {Case{200, 12}, {1000, 60}, {2500, 150}, {5000, 300}, {16, 1}, {17, 2}, {0, 1}, {-50, 1}})
    EXPECT_EQ(framesToRunOut(c.ms), c.frames) << c.ms;
  EXPECT_FALSE(engine::runOut(0.001)) << "a thousandth of a millisecond is still time left";
}

TEST(ShownNumbers, RoundPastTheHairToTheWholeNumberMeant) {
  struct Case {
    double x, down, up;
  };
  // 0.1 * 3 * 100 lands just above 30 yet must round up to 30, while 107.5 is a real fraction and
  // goes to 107 and 108.
  for (Case c : {Case{36 * 0.6 * 5, 108, 108}, {0.1 * 3 * 100, 30, 30}, {107.5, 107, 108}, {0, 0, 0},
                 {-2.5, -3, -2}, {1e9 + 0.5, 1e9, 1e9 + 1}, {0.1 + 0.2, 0, 1}}) {
    EXPECT_EQ(engine::roundDown(c.x), c.down) << c.x;
    EXPECT_EQ(engine::roundUp(c.x), c.up) << c.x;
  }
}

}  // namespace
