#pragma once
// Countdowns and shown numbers. Frame times and fractions in floating point
// fall a hair off the values they stand for: twelve frames of 1000/60 ms
// leave 200 ms short by 7e-15, and 36 × 0.6 × 5 comes out as
// 107.99999999999999. These rules look past that hair, so a 200 ms
// countdown runs out on the twelfth frame and 108 is shown as 108.

namespace engine {

// A countdown in milliseconds has run out at 0 or below.
bool runOut(double msLeft);

// Falls by a frame's milliseconds; tells whether the countdown has run out.
bool countDown(double& msLeft, double ms);

// A number as shown: to the whole number below or above it.
double roundDown(double x);
double roundUp(double x);

}  // namespace engine
