// Countdowns and shown numbers look past the hair that floating point leaves.

#include <gtest/gtest.h>

#include "engine/measure.h"

namespace {

// Checks the time and rounding helpers against whole-number answers that plain floating-point
// arithmetic would narrowly miss.
constexpr double kFrameMs = 1000.0 / 60;

// The frame, counting from 1, on which a countdown started at `ms` first acts.
int frameItActs(double ms, engine::Countdown shape) {
  for (int frame = 1;; ++frame)
    if (engine::countDown(ms, kFrameMs, shape)) return frame;
}

TEST(Countdown, ActsOnTheFrameItsShapeSays) {
  using enum engine::Countdown;
  struct Case {
    double ms;
    engine::Countdown shape;
    int frame;
  };
  // A frame that falls or acts acts one frame after the one that ran the
  // countdown out; the hair keeps twelve frames of 1000/60 ms at 200 ms.
  for (Case c : {Case{200, fallOrAct, 13}, {300, fallOrAct, 19}, {1000, fallOrAct, 61}, {5000, fallOrAct, 301},
                 {48, fallOrAct, 4}, {32, fallOrAct, 3}, {16, fallOrAct, 2}, {0, fallOrAct, 1}, {-50, fallOrAct, 1},
                 {200, fallThenAct, 12}, {1000, fallThenAct, 60}, {2500, fallThenAct, 150}, {16, fallThenAct, 1},
                 {17, fallThenAct, 2}, {0, fallThenAct, 1}, {-50, fallThenAct, 1}})
    EXPECT_EQ(frameItActs(c.ms, c.shape), c.frame) << c.ms << (c.shape == fallOrAct ? " fall or act" : " fall then act");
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
