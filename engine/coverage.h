#pragma once
// How many pixels a drawing covers: what a frame asks the GPU to shade, and
// how a drawing covers fewer.

#include <array>
#include <cmath>
#include <span>

#include "engine/geometry.h"

namespace engine {

// The area of a convex polygon (up to eight corners, either winding) inside a box.
double areaInside(std::span<const Vec2> convex, const Bounds& box);

// Lines along the diagonals that cut off the corners of a picture's box
// where it is transparent: what is drawn keeps sumMin <= x + y <= sumMax and
// diffMin <= x - y <= diffMax. The default cuts nothing.
struct CornerCut {
  double sumMin = -INFINITY, sumMax = INFINITY, diffMin = -INFINITY, diffMax = INFINITY;
  double keeps = 1;  // the share of the box left after the cut
};
struct Outline {
  std::array<Vec2, 8> corners;  // in order round the outline
  size_t size = 0;
};
// What is left of `box` after the cut: a convex polygon of up to eight corners.
Outline cutCorners(const Bounds& box, const CornerCut& cut);

}  // namespace engine
