/*
 * Turns outlines in local coordinates into triangles and hands them to the renderer. The outline
 * builders list points without repeating the first, since the code that walks an outline joins the
 * last point back to it. A convex outline is cut along its wipe, fanned and edged with bands that
 * need per-vertex normals; other polygons are ear-clipped, and their stroke goes through the
 * polyline code. A Painter gathers the vertices of one draw call, applying transform and alpha to
 * each, and nothing reaches the renderer until it is flushed.
 */
#include "engine/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shoelace sum whose sign gives the winding: (0,0), (1,0), (1,1), (0,1) gives +1, and the same
// points reversed give -1. An empty list gives 0.
double signedArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Outward unit normals at each vertex (average of the two edge normals).
std::vector<Vec2> vertexNormals(const std::vector<Vec2>& p) {
  size_t n = p.size();
  // Flips the normals with the winding so they point outward either way. In a positively wound
  // square the edge (0,0) to (1,0) gets (0,-1), away from the interior.
  double sign = signedArea(p) >= 0 ? 1 : -1;
  std::vector<Vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec2& prev = p[(i + n - 1) % n];
    const Vec2& cur = p[i];
    const Vec2& next = p[(i + 1) % n];
    auto edgeNormal = [sign](const Vec2& a, const Vec2& b) {
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len < 1e-12) return Vec2{0, 0};
      return Vec2{sign * dy / len, -sign * dx / len};
    };
    Vec2 n1 = edgeNormal(prev, cur), n2 = edgeNormal(cur, next);
    Vec2 m{n1.x + n2.x, n1.y + n2.y};
    double len = std::hypot(m.x, m.y);
    // The two edge normals cancel where the outline doubles back on itself, leaving no average to
    // normalise, so the next edge's normal stands in.
    if (len < 1e-9) {
      out[i] = n2;
      continue;
    }
    m = {m.x / len, m.y / len};
    // Keep the offset edge parallel to the edges at sharp corners (limited).
    double cosHalf = std::max(0.3, m.x * n2.x + m.y * n2.y);
    out[i] = {m.x / cosHalf, m.y / cosHalf};
  }
  return out;
}

// Holds references only, so it must not outlive the arguments of the draw call that makes it.
// Triangles are stored in the order they are added, which puts a stroke after its fill.
struct Painter {
  Renderer& renderer;
  const DrawState& state;
  const ShapeStyle& style;
  std::vector<Vertex> vertices;

  double wipeAlpha(const Vec2& p) const {
    if (!style.wipe) return 1;
    const LinearWipe& w = *style.wipe;
    double len = std::hypot(w.dirX, w.dirY);
    if (len < 1e-9) return 1;
    double dx = w.dirX / len, dy = w.dirY / len;
    double cx = (style.box.xMin + style.box.xMax) / 2, cy = (style.box.yMin + style.box.yMax) / 2;
    // The length of the box's shadow on the wipe direction, so t runs from 0 to 1 across the box
    // whatever the angle. With a box from x = 0 to 100 and direction (1,0), x = 25 gives t = 0.25.
    // sliceForWipe uses the same formula, and the two must stay in step or the cuts miss the slope
    // changes.
    double extent = std::abs(dx) * style.box.width() + std::abs(dy) * style.box.height();
    if (extent <= 0) return 1;
    double t = 0.5 + ((p.x - cx) * dx + (p.y - cy) * dy) / extent;
    // Feather and stroke vertices can lie outside the box, hence the clamp.
    return w.alphaAt(std::clamp(t, 0.0, 1.0));
  }

  void add(const Vec2& local, Color c, double alphaFactor) {
    Vec2 p = state.transform.apply(local.x, local.y);
    // The wipe is measured at the untransformed point, so it turns and scales with the shape.
    c.a = float(std::clamp(c.a * state.alpha * alphaFactor * wipeAlpha(local), 0.0, 1.0));
    vertices.push_back({float(p.x), float(p.y), c});
  }

  // Right for convex polygons only, since each triangle starts from the first point. Fewer than
  // three points add nothing.
  void fan(const std::vector<Vec2>& poly, Color c) {
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
      add(poly[0], c, 1);
      add(poly[i], c, 1);
      add(poly[i + 1], c, 1);
    }
  }

  // A band between `inner` and `outer` outlines, with the given alphas on each side.
  void band(const std::vector<Vec2>& inner, const std::vector<Vec2>& outer, Color c, double innerAlpha,
            double outerAlpha) {
    // Both outlines need the same number of points, matched by index. Each edge becomes two
    // triangles sharing the diagonal from inner[i] to outer[j], and the modulo closes the ring.
    size_t n = inner.size();
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      add(inner[i], c, innerAlpha);
      add(outer[i], c, outerAlpha);
      add(outer[j], c, outerAlpha);
      add(inner[i], c, innerAlpha);
      add(outer[j], c, outerAlpha);
      add(inner[j], c, innerAlpha);
    }
  }

  void flush() {
    if (!vertices.empty()) renderer.triangles(vertices, nullptr, BlendMode::normal);
    vertices.clear();
  }
};

// A negative distance moves the outline inward. Points keep their index, which band relies on to
// pair them.
std::vector<Vec2> offset(const std::vector<Vec2>& p, const std::vector<Vec2>& normals, double d) {
  std::vector<Vec2> out(p.size());
  for (size_t i = 0; i < p.size(); ++i) out[i] = {p[i].x + normals[i].x * d, p[i].y + normals[i].y * d};
  return out;
}

// Splits a convex polygon at the lines where a linear wipe changes slope, so
// that interpolating alpha across each piece is exact.
std::vector<std::vector<Vec2>> sliceForWipe(const std::vector<Vec2>& poly, const ShapeStyle& style) {
  std::vector<std::vector<Vec2>> pieces{poly};
  if (!style.wipe) return pieces;
  const LinearWipe& w = *style.wipe;
  double len = std::hypot(w.dirX, w.dirY);
  if (len < 1e-9) return pieces;
  double dx = w.dirX / len, dy = w.dirY / len;
  double cx = (style.box.xMin + style.box.xMax) / 2, cy = (style.box.yMin + style.box.yMax) / 2;
  double extent = std::abs(dx) * style.box.width() + std::abs(dy) * style.box.height();
  auto tOf = [&](const Vec2& p) { return 0.5 + ((p.x - cx) * dx + (p.y - cy) * dy) / extent; };
  // The second cut works on the pieces left by the first. Progress 0.4 with smoothness 0.2 cuts at
  // 0.4 and 0.6, giving up to three pieces.
  for (double cut : {w.progress, w.progress + w.smoothness}) {
    std::vector<std::vector<Vec2>> next;
    for (auto& piece : pieces) {
      std::vector<Vec2> below, above;
      for (size_t i = 0, n = piece.size(); i < n; ++i) {
        const Vec2& a = piece[i];
        const Vec2& b = piece[(i + 1) % n];
        double ta = tOf(a) - cut, tb = tOf(b) - cut;
        (ta < 0 ? below : above).push_back(a);
        if ((ta < 0) != (tb < 0)) {
          // The signs differ here, so the divisor cannot be zero. With ta = -0.1 and tb = 0.3, s
          // is 0.25. The crossing point goes to both sides so the pieces meet without a gap.
          double s = ta / (ta - tb);
          Vec2 m{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
          below.push_back(m);
          above.push_back(m);
        }
      }
      // A cut that misses the piece leaves one side empty; that side is dropped and the other goes
      // on whole.
      if (below.size() >= 3) next.push_back(std::move(below));
      if (above.size() >= 3) next.push_back(std::move(above));
    }
    pieces = std::move(next);
  }
  return pieces;
}

}  // namespace

std::vector<Vec2> rectOutline(const Bounds& b) {
  return {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
}

namespace {
// Segments for a quarter turn. The gap between chord and arc shrinks with the square of the count,
// so the square root of the pixel radius is enough: 16 pixels gives 10.
int arcSegments(double radius, double localPixel) {
  double px = radius / std::max(1e-6, localPixel);
  return std::clamp(int(std::ceil(std::sqrt(std::max(1.0, px)) * 2.5)), 3, 48);
}
}  // namespace

std::vector<Vec2> roundedRectOutline(const Bounds& b, double radius, double localPixel) {
  // Capped at half the shorter side so that corners cannot overlap: a 100 by 20 box with radius 30
  // gets 10.
  double r = std::min({radius, b.width() / 2, b.height() / 2});
  if (r <= 0) return rectOutline(b);
  int seg = arcSegments(r, localPixel);
  std::vector<Vec2> out;
  out.reserve(4 * (seg + 1));
  const Vec2 centres[4] = {{b.xMax - r, b.yMin + r}, {b.xMax - r, b.yMax - r}, {b.xMin + r, b.yMax - r},
                           {b.xMin + r, b.yMin + r}};
  for (int corner = 0; corner < 4; ++corner) {
    // Corner 0 starts at -90 degrees, facing yMin, and angles increase from there, giving the same
    // winding as rectOutline. The straight sides come from joining one arc's end to the next arc's
    // start.
    double start = -M_PI / 2 + corner * M_PI / 2;
    for (int i = 0; i <= seg; ++i) {
      double a = start + (M_PI / 2) * i / seg;
      out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return out;
}

std::vector<Vec2> ellipseOutline(const Bounds& b, double localPixel) {
  double rx = b.width() / 2, ry = b.height() / 2;
  double cx = b.xMin + rx, cy = b.yMin + ry;
  // The larger radius decides, so the flatter axis gets at least the detail it needs.
  int seg = std::clamp(arcSegments(std::max(rx, ry), localPixel) * 4, 12, 160);
  std::vector<Vec2> out(seg);
  for (int i = 0; i < seg; ++i) {
    double a = 2 * M_PI * i / seg;
    out[i] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
  }
  return out;
}

void drawConvexShape(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& outline,
                     const ShapeStyle& style) {
  if (outline.size() < 3) return;
  Painter paint{renderer, state, style, {}};
  // Converts to local units, since offsets are applied before the transform: a scale of 2 gives
  // 0.5.
  double feather = 1 / std::max(1e-6, state.transform.scaleX());  // a pixel
  auto normals = vertexNormals(outline);
  bool stroked = style.strokeWidth > 0 && style.stroke.a > 0;
  if (style.fill.a > 0) {
    for (auto& piece : sliceForWipe(outline, style)) paint.fan(piece, style.fill);
    // With a stroke the fill needs no soft edge, because the stroke covers the outline on both
    // sides.
    if (!stroked) paint.band(outline, offset(outline, normals, feather), style.fill, 1, 0);
  }
  if (stroked) {
    double half = style.strokeWidth / 2;
    auto inner = offset(outline, normals, -half);
    auto outer = offset(outline, normals, half);
    paint.band(inner, outer, style.stroke, 1, 1);
    paint.band(outer, offset(outline, normals, half + feather), style.stroke, 1, 0);
    // Without a fill the inner edge of the stroke borders the background, so it is feathered too.
    if (style.fill.a <= 0) paint.band(inner, offset(outline, normals, -half - feather), style.stroke, 1, 0);
  }
  paint.flush();
}

std::vector<int> triangulate(const std::vector<Vec2>& polygon) {
  std::vector<int> out;
  int n = int(polygon.size());
  if (n < 3) return out;
  std::vector<int> idx(n);
  for (int i = 0; i < n; ++i) idx[i] = i;
  double orientation = signedArea(polygon) >= 0 ? 1 : -1;
  // Positive at a convex corner whichever way the polygon winds.
  auto cross = [&](int a, int b, int c) {
    const Vec2 &p = polygon[a], &q = polygon[b], &r = polygon[c];
    return ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * orientation;
  };
  // Strict comparisons: a point lying exactly on a triangle's edge does not block the ear.
  auto inside = [&](int a, int b, int c, int p) { return cross(a, b, p) > 0 && cross(b, c, p) > 0 && cross(c, a, p) > 0; };
  int guard = 0;
  // Each pass clips one ear, then restarts because idx has changed. A square gives 3,0,1 first,
  // and the remaining 1,2,3 are added after the loop.
  while (idx.size() > 3 && guard++ < 10000) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      if (cross(a, b, c) <= 0) continue;
      bool ear = true;
      for (int p : idx)
        if (p != a && p != b && p != c && inside(a, b, c, p)) {
          ear = false;
          break;
        }
      if (!ear) continue;
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + long(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate input: draw what we have
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

void drawPolygonShape(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& points,
                      const ShapeStyle& style) {
  if (points.size() < 3) return;
  bool convex = true;
  double sign = 0;
  for (size_t i = 0, n = points.size(); i < n && convex; ++i) {
    const Vec2 &a = points[i], &b = points[(i + 1) % n], &c = points[(i + 2) % n];
    double z = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    // Straight or repeated points have no turn to compare. The first real turn sets the sign that
    // the others must match.
    if (std::abs(z) < 1e-12) continue;
    if (sign == 0) sign = z;
    convex = (z > 0) == (sign > 0);
  }
  if (convex) {
    drawConvexShape(renderer, state, points, style);
    return;
  }
  Painter paint{renderer, state, style, {}};
  if (style.fill.a > 0)
    for (int i : triangulate(points)) paint.add(points[size_t(i)], style.fill, 1);
  // Must come before the stroke, as drawPolyline submits its own batch at once and would otherwise
  // end up under the fill.
  paint.flush();
  if (style.strokeWidth > 0) {
    std::vector<Vec2> closed = points;
    // drawPolyline leaves its line open, so the first point is repeated to draw the closing edge.
    closed.push_back(points.front());
    drawPolyline(renderer, state, closed, style.strokeWidth, style.stroke);
  }
}

void drawPolyline(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& points, double width,
                  Color color) {
  if (points.size() < 2 || width <= 0) return;
  std::vector<Vertex> v;
  v.reserve((points.size() - 1) * 6);
  Color c = color;
  c.a = float(std::clamp(double(c.a), 0.0, 1.0));
  auto put = [&](double x, double y) {
    Vec2 p = state.transform.apply(x, y);
    v.push_back({float(p.x), float(p.y), c});
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 &a = points[i], &b = points[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // A repeated point has no direction and would divide by zero; its neighbours still meet there.
    if (len < 1e-12) continue;
    // Half the width to each side. From (0,0) to (10,0) at width 2, the rectangle spans y from -1
    // to 1 and, once extended, x from -1 to 11.
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    // Extend each piece by half a width so joints close.
    double ex = dx / len * width / 2, ey = dy / len * width / 2;
    put(a.x + nx - ex, a.y + ny - ey);
    put(b.x + nx + ex, b.y + ny + ey);
    put(b.x - nx + ex, b.y - ny + ey);
    put(a.x + nx - ex, a.y + ny - ey);
    put(b.x - nx + ex, b.y - ny + ey);
    put(a.x - nx - ex, a.y - ny - ey);
  }
  renderer.triangles(v, nullptr, BlendMode::normal);
}

}  // namespace engine
