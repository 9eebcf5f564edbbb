#include "engine/prefetch.h"

#include <SDL.h>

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
  void quads(const std::vector<Quad>&, const Bitmap* bitmap, BlendMode) override { note(bitmap); }
  void fillRect(const Bounds&, Color) override {}
  void pushClip(const Bounds&) override {}
  void popClip() override {}
  bool drawsPixels() const override { return false; }
  bool honoursCovers() const override { return !behindCovers_; }

  std::vector<const Bitmap*> found;

 private:
  void note(const Bitmap* bitmap) {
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

void decodeCoveredInBackground(const Group& root) {
  const std::vector<const Bitmap*> shown = picturesToDecode(root);
  for (const Bitmap* picture : picturesToDecode(root, true))
    if (std::find(shown.begin(), shown.end(), picture) == shown.end()) picture->decodeInBackground();
}

DecodeAhead::DecodeAhead(std::vector<const Bitmap*> pictures)
    : pictures_(std::move(pictures)), decoded_(pictures_.size(), nullptr) {
#ifdef __EMSCRIPTEN__
  // A page's build has no threads: the pictures are decoded at `finish`.
#else
  // The biggest first, so that the last one started is a small one.
  std::stable_sort(pictures_.begin(), pictures_.end(), [](const Bitmap* a, const Bitmap* b) {
    return size_t(a->width()) * a->height() > size_t(b->width()) * b->height();
  });
  size_t count = std::min<size_t>(pictures_.size(), std::max(1u, std::thread::hardware_concurrency()));
  for (size_t i = 0; i < count; ++i)
    threads_.emplace_back([this] {
      decodeShare();
      SDL_TLSCleanup();  // what SDL kept for this thread (its error text)
    });
#endif
}

DecodeAhead::~DecodeAhead() { finish(); }

void DecodeAhead::decodeShare() {
  for (size_t i = next_++; i < pictures_.size(); i = next_++) decoded_[i] = pictures_[i]->decodeFile();
}

void DecodeAhead::finish() {
  if (finished_) return;
  finished_ = true;
  decodeShare();  // whatever no thread has taken yet
  for (auto& t : threads_) t.join();
  for (size_t i = 0; i < pictures_.size(); ++i) pictures_[i]->takeDecoded(decoded_[i]);
}

}  // namespace engine
