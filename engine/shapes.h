#pragma once
// Turns shapes into triangles: convex outlines get a one-pixel feathered
// edge so they look smooth; strokes are centred on the outline.

#include <vector>

#include "engine/display.h"
#include "engine/renderer.h"

namespace engine {

struct ShapeStyle {
  Color fill;
  Color stroke;
  double strokeWidth = 0;
  const LinearWipe* wipe = nullptr;
  Bounds box;  // the shape's local box, which the wipe runs across
};

std::vector<Vec2> rectOutline(const Bounds& b);
// `localPixel` is one output pixel in local units; it sets how finely curves are cut.
std::vector<Vec2> roundedRectOutline(const Bounds& b, double radius, double localPixel);
std::vector<Vec2> ellipseOutline(const Bounds& b, double localPixel);

void drawConvexShape(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& outline,
                     const ShapeStyle& style);
// Any simple polygon, convex or not.
void drawPolygonShape(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& points,
                      const ShapeStyle& style);
void drawPolyline(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& points, double width,
                  Color color);

// Triangle indices of a simple polygon by ear clipping (three per triangle).
std::vector<int> triangulate(const std::vector<Vec2>& polygon);

}  // namespace engine
