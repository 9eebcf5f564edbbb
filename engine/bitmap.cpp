#include "engine/bitmap.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<uint64_t> nextBitmapId{1};
}

Bitmap::Bitmap(SDL_Surface* surface, bool placeholder)
    : surface_(surface),
      width_(surface ? surface->w : 0),
      height_(surface ? surface->h : 0),
      id_(nextBitmapId++),
      placeholder_(placeholder) {}

Bitmap::~Bitmap() {
  if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace engine

namespace engine {

std::shared_ptr<const Bitmap> applyMask(const Bitmap& image, const SourceRect& source, const Bitmap& mask, double width,
                                        double height, double maskScaleX, double maskScaleY, double maskX,
                                        double maskY) {
  int w = std::max(1, source.w), h = std::max(1, source.h);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out || !image.surface() || !mask.surface()) return std::make_shared<Bitmap>(out);
  const SDL_Surface* src = image.surface();
  const SDL_Surface* msk = mask.surface();
  // Local coordinates of a pixel centre, with the object's centre at 0.
  double unitX = width / w, unitY = height / h;
  double maskW = width * maskScaleX, maskH = height * maskScaleY;
  for (int py = 0; py < h; ++py) {
    const auto* srow = static_cast<const Uint8*>(src->pixels) + (source.y + py) * src->pitch + source.x * 4;
    auto* orow = static_cast<Uint8*>(out->pixels) + py * out->pitch;
    double ly = (py + 0.5) * unitY - height / 2 - maskY;
    int my = int(std::floor((ly / maskH + 0.5) * msk->h));
    for (int px = 0; px < w; ++px) {
      double lx = (px + 0.5) * unitX - width / 2 - maskX;
      int mx = int(std::floor((lx / maskW + 0.5) * msk->w));
      double coverage = 0;
      if (mx >= 0 && my >= 0 && mx < msk->w && my < msk->h) {
        const Uint8* m = static_cast<const Uint8*>(msk->pixels) + my * msk->pitch + mx * 4;
        coverage = (0.299 * m[0] + 0.587 * m[1] + 0.114 * m[2]) / 255.0 * (m[3] / 255.0);
      }
      orow[px * 4 + 0] = srow[px * 4 + 0];
      orow[px * 4 + 1] = srow[px * 4 + 1];
      orow[px * 4 + 2] = srow[px * 4 + 2];
      orow[px * 4 + 3] = Uint8(std::lround(srow[px * 4 + 3] * coverage));
    }
  }
  return std::make_shared<Bitmap>(out);
}

}  // namespace engine
