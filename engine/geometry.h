#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};

struct Vec2 {
  double x = 0, y = 0;
};

// Axis-aligned box in content units: xMin/yMin inclusive, xMax/yMax exclusive.
// Starts empty; include() grows it.
struct Bounds {
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  bool empty() const { return xMax <= xMin || yMax <= yMin; }
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(double x, double y) const { return x >= xMin && x < xMax && y >= yMin && y < yMax; }
  Vec2 centre() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  void include(double x, double y);
  void include(const Bounds& other);
  Bounds clippedTo(const Bounds& clip) const;  // the part inside `clip` (empty when none)
};

// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Affine operator*(const Affine& inner) const;  // this after inner
  Affine inverse() const;
  // Translation, then rotation (degrees clockwise on screen), then scale.
  static Affine fromTRS(double x, double y, double rotationDeg, double sx, double sy);
  double rotationDegrees() const { return std::atan2(b, a) * 180.0 / M_PI; }
  double scaleX() const { return std::hypot(a, b); }
  double scaleY() const { return std::hypot(c, d); }
};

}  // namespace engine
