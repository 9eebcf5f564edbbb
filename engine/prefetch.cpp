/*
 * Finds pictures that still need decoding by drawing the tree into a renderer that only takes
 * notes, then starts their decoding. Two such passes, with covers honoured and ignored, tell apart
 * what shows now and what is hidden.
 */
#include "engine/prefetch.h"

#include <algorithm>
#include <set>

#include "engine/display.h"
#include "engine/renderer.h"

namespace engine {

namespace {

// Draws nothing: notes each picture the tree would draw that has its pixels
// still to decode.
class PictureCollector : public Renderer {
 public:
  explicit PictureCollector(bool behindCovers) : behindCovers_(behindCovers) {}
  void image(const Bitmap& bitmap, const SourceRect&, const Affine&, const Bounds&, Color, BlendMode) override {
    note(&bitmap);
  }
  void triangles(const std::vector<Vertex>&, const Bitmap* bitmap, BlendMode) override { note(bitmap); }
  // Overridden because the base version would build six vertices per quad just to hand the same
  // bitmap to triangles().
  void quads(const std::vector<Quad>&, const Bitmap* bitmap, BlendMode) override { note(bitmap); }
  void fillRect(const Bounds&, Color) override {}
  void pushClip(const Bounds&) override {}
  void popClip() override {}
  bool drawsPixels() const override { return false; }
  bool honoursCovers() const override { return !behindCovers_; }

  std::vector<const Bitmap*> found;

 private:
  void note(const Bitmap* bitmap) {
    // Untextured shapes pass null here. The set drops repeats while the vector keeps the order of
    // first drawing.
    if (bitmap && bitmap->undecoded() && seen_.insert(bitmap).second) found.push_back(bitmap);
  }
  std::set<const Bitmap*> seen_;
  bool behindCovers_;
};

}  // namespace

std::vector<const Bitmap*> picturesToDecode(const Group& root, bool behindCovers) {
  PictureCollector collector(behindCovers);
  root.draw(collector, DrawState{});
  return std::move(collector.found);
}

void decodeInBackground(const Group& root, Pictures which) {
  const std::vector<const Bitmap*> shown = picturesToDecode(root);
  if (which == Pictures::shown) {
    for (const Bitmap* picture : shown) picture->decodeInBackground();
    return;
  }
  // If A and B show and the pass ignoring covers finds A, C and B, only C is started.
  for (const Bitmap* picture : picturesToDecode(root, true))
    if (std::find(shown.begin(), shown.end(), picture) == shown.end()) picture->decodeInBackground();
}

}  // namespace engine
