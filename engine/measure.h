#pragma once
// Countdowns and shown numbers. Frame times and fractions in floating point
// fall a hair off the values they stand for: twelve frames of 1000/60 ms
// leave 200 ms short by 7e-15, and 36 × 0.6 × 5 comes out as
// 107.99999999999999. These rules look past that hair, so a 200 ms
// countdown has run out after its twelfth frame and 108 is shown as 108.

namespace engine {

// A countdown in milliseconds has run out at 0 or below.
bool runOut(double msLeft);

// How a countdown meets the frame it runs out on.
enum class Countdown {
  // A frame either falls or acts: while time is left the countdown falls by
  // the frame's milliseconds, and the first frame that begins run out acts.
  // A 200 ms countdown acts on the 13th frame of 1000/60 ms.
  fallOrAct,
  // Every frame falls, and acts when that runs the countdown out: a 200 ms
  // countdown acts on the 12th frame.
  fallThenAct,
};

// One frame of a countdown in its shape; tells whether it acts on this frame.
// The caller restarts the countdown when it acts.
bool countDown(double& msLeft, double ms, Countdown shape);

// A number as shown: to the whole number below or above it.
double roundDown(double x);
double roundUp(double x);

}  // namespace engine
