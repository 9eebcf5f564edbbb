/*
 * Box and transform arithmetic: boxes grow or shrink by taking minima and maxima per edge, while
 * transforms compose and invert as 2x2 matrices with a translation.
 */
#include "engine/geometry.h"

namespace engine {

void Bounds::include(double x, double y) {
  xMin = std::min(xMin, x);
  yMin = std::min(yMin, y);
  xMax = std::max(xMax, x);
  yMax = std::max(yMax, y);
}

// Boxes that don't meet give crossed edges: x 0..10 clipped to 20..30 becomes 20..10, which
// empty() reports.
Bounds Bounds::clippedTo(const Bounds& clip) const {
  return {std::max(xMin, clip.xMin), std::max(yMin, clip.yMin), std::min(xMax, clip.xMax), std::min(yMax, clip.yMax)};
}

void Bounds::include(const Bounds& other) {
  if (other.empty()) return;
  xMin = std::min(xMin, other.xMin);
  yMin = std::min(yMin, other.yMin);
  xMax = std::max(xMax, other.xMax);
  yMax = std::max(yMax, other.yMax);
}

Affine Affine::operator*(const Affine& in) const {
  return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d,
          b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

Affine Affine::inverse() const {
  double det = a * d - b * c;
  // A flattened transform can't be undone; the all-zero result sends each point to (0, 0), so
  // callers must rule this case out.
  if (std::abs(det) < 1e-12) return {0, 0, 0, 0, 0, 0};
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine Affine::fromTRS(double x, double y, double rotationDeg, double sx, double sy) {
  double r = rotationDeg * M_PI / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

}  // namespace engine
