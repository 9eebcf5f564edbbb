#include "engine/coverage.h"

#include <algorithm>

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

// Keeps the part where f(p) >= at (or <= at, when `below`), for f linear.
template <class F>
size_t cutAlong(const Corners& in, size_t n, Corners& out, F f, double at, bool below) {
  return cutBy(
      in, n, out, [&](const Vec2& p) { return below ? f(p) <= at : f(p) >= at; },
      [&](const Vec2& p, const Vec2& q) {
        const double t = (at - f(p)) / (f(q) - f(p));
        return Vec2{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
      });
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

Outline cutCorners(const Bounds& box, const CornerCut& cut) {
  Corners a{}, b{};
  a[0] = {box.xMin, box.yMin}, a[1] = {box.xMax, box.yMin}, a[2] = {box.xMax, box.yMax}, a[3] = {box.xMin, box.yMax};
  auto sum = [](const Vec2& p) { return p.x + p.y; };
  auto diff = [](const Vec2& p) { return p.x - p.y; };
  size_t n = 4;
  // A line that misses the box keeps it whole (and no corners are repeated).
  if (cut.sumMin > box.xMin + box.yMin) n = cutAlong(a, n, b, sum, cut.sumMin, false), a = b;
  if (cut.sumMax < box.xMax + box.yMax) n = cutAlong(a, n, b, sum, cut.sumMax, true), a = b;
  if (cut.diffMin > box.xMin - box.yMax) n = cutAlong(a, n, b, diff, cut.diffMin, false), a = b;
  if (cut.diffMax < box.xMax - box.yMin) n = cutAlong(a, n, b, diff, cut.diffMax, true), a = b;
  Outline outline;
  outline.size = std::min(n, outline.corners.size());
  std::copy(a.begin(), a.begin() + long(outline.size), outline.corners.begin());
  return outline;
}

}  // namespace engine
