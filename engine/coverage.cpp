#include "engine/coverage.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

// Corners enough for a polygon of eight cut by the box's four sides.
using Corners = std::array<Vec2, 16>;

// Keeps the part of the polygon on the side of one edge of the box where
// `inside` holds; `cross` finds where a side of the polygon meets that edge.
template <class Inside, class Cross>
size_t cutBy(const Corners& in, size_t n, Corners& out, Inside inside, Cross cross) {
  size_t m = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = in[i];
    const Vec2& b = in[(i + 1) % n];
    if (inside(a)) out[m++] = a;
    if (inside(a) != inside(b)) out[m++] = cross(a, b);
  }
  return m;
}

Vec2 atX(const Vec2& a, const Vec2& b, double x) { return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; }
Vec2 atY(const Vec2& a, const Vec2& b, double y) { return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; }

}  // namespace

double areaInside(std::span<const Vec2> convex, const Bounds& box) {
  if (convex.size() < 3 || convex.size() > 8 || box.empty()) return 0;
  Corners a{}, b{};
  size_t n = 0;
  for (const Vec2& p : convex) a[n++] = p;
  n = cutBy(a, n, b, [&](const Vec2& p) { return p.x >= box.xMin; },
            [&](const Vec2& p, const Vec2& q) { return atX(p, q, box.xMin); });
  n = cutBy(b, n, a, [&](const Vec2& p) { return p.x <= box.xMax; },
            [&](const Vec2& p, const Vec2& q) { return atX(p, q, box.xMax); });
  n = cutBy(a, n, b, [&](const Vec2& p) { return p.y >= box.yMin; },
            [&](const Vec2& p, const Vec2& q) { return atY(p, q, box.yMin); });
  n = cutBy(b, n, a, [&](const Vec2& p) { return p.y <= box.yMax; },
            [&](const Vec2& p, const Vec2& q) { return atY(p, q, box.yMax); });
  double twice = 0;
  for (size_t i = 0; i < n; ++i) twice += a[i].x * a[(i + 1) % n].y - a[(i + 1) % n].x * a[i].y;
  return std::abs(twice) / 2;
}

}  // namespace engine
