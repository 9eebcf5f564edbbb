#pragma once
// How many pixels a drawing covers: what a frame asks the GPU to shade.

#include <span>

#include "engine/geometry.h"

namespace engine {

// The area of a convex polygon (up to eight corners, either winding) inside a box.
double areaInside(std::span<const Vec2> convex, const Bounds& box);

}  // namespace engine
