#pragma once
// What the display tree draws through. The SDL implementation batches
// triangles that share a texture and blend mode into one call.

#include <cmath>
#include <vector>

#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/geometry.h"

namespace engine {

struct DrawState {
  Affine transform;  // local to content coordinates
  double alpha = 1;  // opacity multiplied down the tree
};

// What a frame asked of the GPU: the draw calls, the pixels shaded (each
// time a drawing covers one) and the textures made for it.
struct FrameCounts {
  size_t drawCalls = 0;
  double fragments = 0;
  size_t texturesMade = 0;
  double pixels = 0;  // of the picture drawn
};

struct Vertex {
  float x, y;        // content coordinates
  Color color;       // straight alpha
  float u = 0, v = 0;  // texture coordinates in [0, 1]
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // The bitmap's `source` rectangle stretched over `local` (in the object's
  // local coordinates) and placed by `transform`.
  virtual void image(const Bitmap& bitmap, const SourceRect& source, const Affine& transform, const Bounds& local,
                     Color tint, BlendMode blend) = 0;
  // Triangles in content coordinates, textured when `bitmap` is given.
  virtual void triangles(const std::vector<Vertex>& vertices, const Bitmap* bitmap, BlendMode blend) = 0;
  // Square particles of one texture: centre, edge length and turn in content
  // coordinates, each with its colour.
  struct Quad {
    float x, y, size, rotation;  // rotation in degrees
    Color color;
  };
  virtual void quads(const std::vector<Quad>& list, const Bitmap* bitmap, BlendMode blend) {
    std::vector<Vertex> v;
    v.reserve(list.size() * 6);
    for (const Quad& q : list) {
      double r = q.rotation * M_PI / 180, half = q.size / 2;
      double cs = std::cos(r) * half, sn = std::sin(r) * half;
      auto corner = [&](double dx, double dy, float u, float w) {
        return Vertex{float(q.x + cs * dx - sn * dy), float(q.y + sn * dx + cs * dy), q.color, u, w};
      };
      Vertex a = corner(-1, -1, 0, 0), b = corner(1, -1, 1, 0), c = corner(1, 1, 1, 1), d = corner(-1, 1, 0, 1);
      v.insert(v.end(), {a, b, c, a, c, d});
    }
    triangles(v, bitmap, blend);
  }
  // An axis-aligned box filled with one colour (content coordinates).
  virtual void fillRect(const Bounds& content, Color color) {
    triangles({{float(content.xMin), float(content.yMin), color}, {float(content.xMax), float(content.yMin), color},
               {float(content.xMax), float(content.yMax), color}, {float(content.xMin), float(content.yMin), color},
               {float(content.xMax), float(content.yMax), color}, {float(content.xMin), float(content.yMax), color}},
              nullptr, BlendMode::normal);
  }
  // Clips drawing to a box in content coordinates until the matching pop.
  virtual void pushClip(const Bounds& content) = 0;
  virtual void popClip() = 0;
  // False for a renderer that only notes which pictures would be drawn (to
  // decode them ahead): a picture's costly preparation, such as masking,
  // waits for the real drawing.
  virtual bool drawsPixels() const { return true; }
  // False for a renderer that wants to hear of what a covering object hides
  // too (to decode it before it shows).
  virtual bool honoursCovers() const { return true; }
};

}  // namespace engine
