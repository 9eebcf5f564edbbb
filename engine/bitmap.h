#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

struct SourceRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A picture in memory (32-bit RGBA, straight alpha). Textures are made from
// it on demand by the renderer and cached by its id.
class Bitmap {
 public:
  explicit Bitmap(SDL_Surface* surface, bool placeholder = false);  // takes ownership
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  bool placeholder() const { return placeholder_; }
  SDL_Surface* surface() const { return surface_; }
  SourceRect whole() const { return {0, 0, width_, height_}; }

 private:
  SDL_Surface* surface_;
  int width_, height_;
  uint64_t id_;
  bool placeholder_;
};

// The `source` part of `image` cut by the luminance of `mask`: the mask is
// stretched over the image's width × height, scaled and moved in its local
// coordinates; outside the mask everything is hidden.
std::shared_ptr<const Bitmap> applyMask(const Bitmap& image, const SourceRect& source, const Bitmap& mask, double width,
                                        double height, double maskScaleX, double maskScaleY, double maskX,
                                        double maskY);

}  // namespace engine
