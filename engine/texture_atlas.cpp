#include "engine/texture_atlas.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/coverage.h"
#include "engine/log.h"

namespace engine {

namespace {

// A picture or part this large or smaller goes on a page; a larger one keeps a texture of its own.
constexpr int kLargestOnPage = TextureAtlas::kPageWidth / 2;
// The rows at the top of a page where its white patch lies.
constexpr int kWhiteRows = 4;
// A sheet of more frames than this is put on pages frame by frame as they are drawn.
constexpr int kMostFramesAtOnce = 256;

bool fitsPage(const SourceRect& r) { return r.w + 2 <= kLargestOnPage && r.h + 2 <= kLargestOnPage; }

const uint8_t* pixelAt(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// The share of the part's box the cut leaves.
double keptBy(const SourceRect& part, const CornerCut& cut) {
  const Bounds box{double(part.x), double(part.y), double(part.x + part.w), double(part.y + part.h)};
  const Outline outline = cutCorners(box, cut);
  return areaInside(std::span(outline.corners.data(), outline.size), box) / (box.width() * box.height());
}

// The part of `r` whose pixels are not all transparent, with one transparent
// pixel kept around it so the edge blends as it did (empty when all are), and
// the diagonals beyond which a drawing of it shows nothing.
struct Visible {
  SourceRect part;
  CornerCut cut;
};
Visible visiblePart(const SDL_Surface* rgba, const SourceRect& r) {
  int x0 = r.x + r.w, y0 = r.y + r.h, x1 = r.x - 1, y1 = r.y - 1;
  int sumMin = INT_MAX, sumMax = INT_MIN, diffMin = INT_MAX, diffMax = INT_MIN;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint8_t* p = pixelAt(rgba, r.x, y);
    for (int x = r.x; x < r.x + r.w; ++x, p += 4) {
      if (p[3] == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      sumMin = std::min(sumMin, x + y), sumMax = std::max(sumMax, x + y);
      diffMin = std::min(diffMin, x - y), diffMax = std::max(diffMax, x - y);
    }
  }
  if (x1 < x0) return {{r.x, r.y, 0, 0}, {}};
  x0 = std::max(r.x, x0 - 1), y0 = std::max(r.y, y0 - 1);
  x1 = std::min(r.x + r.w - 1, x1 + 1), y1 = std::min(r.y + r.h - 1, y1 + 1);
  // Filtering reaches a pixel from up to one pixel's width away on either
  // axis, so a drawing shows the pixel at (x, y) (its top left corner) within
  // x - 0.5 .. x + 1.5 and y - 0.5 .. y + 1.5; the lines pass a pixel outside
  // that, sparing the rasteriser's rounding.
  CornerCut cut{double(sumMin) - 2, double(sumMax) + 4, double(diffMin) - 3, double(diffMax) + 3};
  const SourceRect part{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  // Cutting adds corners to every drawing of a part: only where it spares enough.
  constexpr double kMostKept = 0.85;
  cut.keeps = keptBy(part, cut);
  return {part, cut.keeps < kMostKept ? cut : CornerCut{}};
}

bool allOpaque(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
  if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  const Uint32 mask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

// The frames of a sheet the drawn part is one of, all put on pages at once
// so the sheet's pixels need not stay in memory; else the part alone.
std::vector<SourceRect> framesAround(const SourceRect& whole, const SourceRect& part) {
  const bool grid = part.w > 0 && part.h > 0 && whole.w % part.w == 0 && whole.h % part.h == 0 &&
                    part.x % part.w == 0 && part.y % part.h == 0;
  if (!grid || (whole.w / part.w) * (whole.h / part.h) > kMostFramesAtOnce) return {part};
  std::vector<SourceRect> frames;
  for (int y = 0; y < whole.h; y += part.h)
    for (int x = 0; x < whole.w; x += part.w) frames.push_back({x, y, part.w, part.h});
  return frames;
}

// The pixels of a picture as 32-bit RGBA, converted for the while if need be.
class RgbaPixels {
 public:
  explicit RgbaPixels(SDL_Surface* s)
      : surface_(s),
        rgba_(!s || s->format->format == SDL_PIXELFORMAT_RGBA32
                  ? s
                  : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)) {}
  ~RgbaPixels() {
    if (rgba_ != surface_) SDL_FreeSurface(rgba_);
  }
  RgbaPixels(const RgbaPixels&) = delete;
  RgbaPixels& operator=(const RgbaPixels&) = delete;
  const SDL_Surface* get() const { return rgba_; }
  // The part of the picture `r` asks for that lies in it.
  SourceRect inside(const SourceRect& r) const {
    const int x = std::clamp(r.x, 0, rgba_->w - 1), y = std::clamp(r.y, 0, rgba_->h - 1);
    return {x, y, std::clamp(r.w, 1, rgba_->w - x), std::clamp(r.h, 1, rgba_->h - y)};
  }

 private:
  SDL_Surface* surface_;
  SDL_Surface* rgba_;
};

}  // namespace

size_t TextureAtlas::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<uint64_t>()(k.bitmap);
  for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

TextureAtlas::TextureAtlas(SDL_Renderer* renderer)
    : renderer_(renderer), packer_(kPageWidth, kPageHeight, kWhiteRows) {}

TextureAtlas::~TextureAtlas() {
  for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
  for (auto& [key, kept] : kept_)
    if (!kept.onPage && kept.piece.texture) SDL_DestroyTexture(kept.piece.texture);
}

SDL_Texture* TextureAtlas::page(int index) {
  while (int(pages_.size()) <= index) {
    const int height = packer_.pageHeight(int(pages_.size()));
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageWidth, height);
    if (!t) {
      logOnce(std::string("ERROR: no atlas page could be made, pictures get textures of their own: ") + SDL_GetError());
      return nullptr;
    }
    ++texturesMade_;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const std::vector<Uint32> white(kWhiteRows * kWhiteRows, 0xFFFFFFFFu);
    SDL_Rect patch{0, 0, kWhiteRows, kWhiteRows};
    SDL_UpdateTexture(t, &patch, white.data(), kWhiteRows * 4);
    pages_.push_back(t);
    // Sampled between its middle texels, the patch is white whatever the filtering.
    whites_.push_back(Piece{t, kPageWidth, height, {0, 0, 0, 0}, kWhiteRows / 2, kWhiteRows / 2, false, {}});
  }
  return pages_[index];
}

bool TextureAtlas::isPage(SDL_Texture* texture) const {
  return texture && std::find(pages_.begin(), pages_.end(), texture) != pages_.end();
}

const Piece& TextureAtlas::white(SDL_Texture* texture) {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == texture) return whites_[i];
  page(0);
  static const Piece none;
  return whites_.empty() ? none : whites_[0];
}

const Piece* TextureAtlas::pieceFor(const Bitmap& bitmap, const SourceRect& source, uint64_t frame) {
  const SourceRect whole = bitmap.whole();
  for (const SourceRect& r : {whole, source}) {
    if (auto it = kept_.find(keyOf(bitmap, r)); it != kept_.end()) {
      it->second.lastFrame = frame;
      return &it->second.piece;
    }
  }
  // A frame of a sheet is put on a page with all its sibling frames, each
  // with its own transparent border left out.
  const std::vector<SourceRect> frames = framesAround(whole, source);
  const bool made = frames.size() > 1 && fitsPage(source) ? placeOnPages(bitmap, frames, frame)
                    : fitsPage(whole)                     ? placeOnPages(bitmap, {whole}, frame)
                    : fitsPage(source)                    ? placeOnPages(bitmap, {source}, frame)
                                                          : ownTexture(bitmap, frame);
  if (!made) return nullptr;
  for (const SourceRect& r : {whole, source})
    if (auto it = kept_.find(keyOf(bitmap, r)); it != kept_.end()) return &it->second.piece;
  // No page could be made (a driver refusing textures this large): the
  // picture gets a texture of its own instead.
  if (!ownTexture(bitmap, frame)) return nullptr;
  auto it = kept_.find(keyOf(bitmap, whole));
  return it == kept_.end() ? nullptr : &it->second.piece;
}

std::vector<AtlasPacker::Place> TextureAtlas::takeTogether(const std::vector<SourceRect>& parts) {
  if (parts.size() < 2) return {};
  std::vector<AtlasPacker::Size> sizes;
  for (const SourceRect& part : parts)
    sizes.push_back(part.w > 0 ? AtlasPacker::Size{part.w + 2, part.h + 2} : AtlasPacker::Size{});
  for (int page = 0, open = packer_.pages(); page <= open; ++page)
    if (auto places = packer_.takeAll(sizes, page); !places.empty()) return places;
  return {};
}

void TextureAtlas::upload(SDL_Texture* texture, int x, int y, const SDL_Surface* rgba, const SourceRect& part) {
  const int w = part.w + 2, h = part.h + 2;
  scratch_.resize(size_t(w) * size_t(h));
  for (int row = 0; row < h; ++row) {
    const int from = part.y + std::clamp(row - 1, 0, part.h - 1);
    Uint32* out = &scratch_[size_t(row) * size_t(w)];
    std::memcpy(out + 1, pixelAt(rgba, part.x, from), size_t(part.w) * 4);
    out[0] = out[1];
    out[w - 1] = out[w - 2];
  }
  SDL_Rect at{x, y, w, h};
  SDL_UpdateTexture(texture, &at, scratch_.data(), w * 4);
}

bool TextureAtlas::placeOnPages(const Bitmap& bitmap, const std::vector<SourceRect>& parts, uint64_t frame) {
  const RgbaPixels rgba(bitmap.surface());
  if (!rgba.get()) return false;
  std::vector<SourceRect> held;
  std::vector<CornerCut> cuts;
  for (const SourceRect& asked : parts) {
    const Visible visible = visiblePart(rgba.get(), rgba.inside(asked));
    held.push_back(visible.part);
    cuts.push_back(visible.cut);
  }
  // Together on one page, so drawing them one after another never switches
  // pages; where they do not fit one page, wherever each fits.
  std::vector<AtlasPacker::Place> places = takeTogether(held);
  size_t covered = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    Kept kept;
    kept.lastFrame = frame;
    kept.piece.held = held[i];
    kept.piece.cut = cuts[i];
    if (held[i].w > 0) {
      std::optional<AtlasPacker::Place> place;
      if (places.empty())
        place = packer_.take(held[i].w + 2, held[i].h + 2);
      else
        place = places[i];
      SDL_Texture* onto = place ? page(place->page) : nullptr;
      if (!onto) continue;
      upload(onto, place->x, place->y, rgba.get(), held[i]);
      kept.piece.texture = onto;
      kept.piece.textureWidth = kPageWidth;
      kept.piece.textureHeight = packer_.pageHeight(place->page);
      kept.piece.atX = place->x + 1;
      kept.piece.atY = place->y + 1;
      kept.place = *place;
      kept.onPage = true;
    }
    const SourceRect part = rgba.inside(parts[i]);
    covered += size_t(part.w) * size_t(part.h);
    kept_[keyOf(bitmap, parts[i])] = kept;
  }
  // Every pixel is on a page now: a picture from a file lets its own go.
  if (covered == size_t(bitmap.width()) * size_t(bitmap.height())) bitmap.releasePixels();
  return true;
}

bool TextureAtlas::ownTexture(const Bitmap& bitmap, uint64_t frame) {
  SDL_Surface* surface = bitmap.surface();
  if (!surface) return false;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!t) return false;
  ++texturesMade_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Kept kept;
  kept.piece = Piece{t, surface->w, surface->h, bitmap.whole(), 0, 0, allOpaque(surface), {}};
  kept.lastFrame = frame;
  kept_[keyOf(bitmap, bitmap.whole())] = kept;
  bitmap.releasePixels();
  return true;
}

void TextureAtlas::evictOlderThan(uint64_t frame, uint64_t frames) {
  for (auto it = kept_.begin(); it != kept_.end();) {
    Kept& k = it->second;
    if (frame - k.lastFrame <= frames) {
      ++it;
      continue;
    }
    if (k.onPage)
      packer_.give(k.place);
    else if (k.piece.texture)
      SDL_DestroyTexture(k.piece.texture);
    it = kept_.erase(it);
  }
}

}  // namespace engine
