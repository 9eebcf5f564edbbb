#include "engine/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// The pixels a clip box covers, SDL's way and the canvas's alike.
SDL_Rect clipPixels(const Bounds& b) {
  return {int(std::floor(b.xMin)), int(std::floor(b.yMin)), std::max(0, int(std::ceil(b.width()))),
          std::max(0, int(std::ceil(b.height())))};
}
SDL_BlendMode sdlBlend(BlendMode b) { return b == BlendMode::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }
Uint8 byte(double v) { return Uint8(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

namespace {
// Drawing at this opacity or less changes no pixel a player could see.
constexpr float kInvisible = 1.5f / 255;
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* canvas) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (software_ && canvas && canvas->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(canvas))
    canvas_ = canvas;
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [key, t] : transformed_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

size_t SdlRenderer::TransformKeyHash::operator()(const TransformKey& k) const {
  size_t h = std::hash<uint64_t>()(k.bitmap);
  for (int v : {k.x, k.y, k.sw, k.sh, k.w, k.h, k.angle, k.tint, int(k.flipY)}) h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

const SdlRenderer::Made* SdlRenderer::madeFor(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle,
                                              bool flipY, Uint32 tint) {
  TransformKey key{bitmap.id(), src.x, src.y, src.w, src.h, w, h, angle, int(tint), flipY};
  if (auto it = transformed_.find(key); it != transformed_.end()) {
    it->second.lastFrame = frame_;
    return &it->second;
  }
  Made made;
  if (canvas_) {
    made = canvasMade(bitmap, src, w, h, angle, flipY, tint);
    if (made.picture.pixels.empty()) return nullptr;
    // A big picture shown whole (a backdrop, a sheet of paper) is kept as
    // the copy made of it; should another size be wanted, it is decoded anew.
    constexpr size_t kBigPixels = 512 * 512;
    const SourceRect whole = bitmap.whole();
    if (src.x == whole.x && src.y == whole.y && src.w == whole.w && src.h == whole.h &&
        size_t(whole.w) * size_t(whole.h) > kBigPixels) {
      bitmap.releasePixels();
      made.standsForPicture = true;
    }
  } else {
    double rad = angle * M_PI / 180;
    double cs = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
    made.w = std::max(1, int(std::ceil(w * cs + h * sn)));
    made.h = std::max(1, int(std::ceil(w * sn + h * cs)));
    made.texture = makeTexture(bitmap, src, w, h, angle, flipY, tint, made.w, made.h);
    if (!made.texture) return nullptr;
  }
  made.lastFrame = frame_;
  transformedPixels_ += made.budgetedPixels();
  auto* kept = &transformed_.emplace(key, std::move(made)).first->second;
  if (transformedPixels_ > kTransformedPixelBudget) trimTransformed();
  return kept;
}

SdlRenderer::Made SdlRenderer::canvasMade(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle,
                                          bool flipY, Uint32 tint) {
  Made made;
  // Shown much larger than it is, a picture is made at its own size and
  // grown as it is drawn: a big blast's frames are not kept big. Turned, it is grown
  // evenly, which gives the same picture before or after the turn.
  const double fit = std::min({1.0, double(src.w) / w, double(src.h) / h});
  if (angle == 0) {
    // Grown a little and small (a flame's big particles), it is made at the
    // size shown: blending it straight is far quicker than growing it anew
    // on every draw.
    constexpr size_t kGrownPixels = 256 * 256;
    const bool grownSmall = w <= 2 * src.w && h <= 2 * src.h && size_t(w) * size_t(h) <= kGrownPixels;
    const int madeW = grownSmall ? w : std::min(w, src.w), madeH = grownSmall ? h : std::min(h, src.h);
    made.picture = makeCanvasPicture(bitmap, src, MakeSpec{madeW, madeH, 0, flipY, tint});
    made.w = w;
    made.h = h;
    return made;
  }
  if (fit == 1 && shrinksMuch(src.w, src.h, w, h)) {
    // A much shrunk picture is turned from its upright copy: each angle
    // then blends four texels per pixel instead of averaging dozens.
    if (const Made* upright = madeFor(bitmap, src, w, h, 0, flipY, tint))
      made.picture = turnPicture(upright->picture, angle);
  } else {
    MakeSpec spec{std::max(1, int(std::lround(w * fit))), std::max(1, int(std::lround(h * fit))), double(angle),
                  flipY, tint};
    made.picture = makeCanvasPicture(bitmap, src, spec);
  }
  made.w = std::max(1, int(std::lround(made.picture.width / fit)));
  made.h = std::max(1, int(std::lround(made.picture.height / fit)));
  return made;
}

SDL_Texture* SdlRenderer::makeTexture(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle,
                                      bool flipY, Uint32 tint, int outW, int outH) {
  // Made from the part of the picture it shows, uploaded for the moment:
  // the whole picture never has to stay in a texture beside the bitmap.
  SDL_Texture* source = partTexture(bitmap, src);
  if (!source) return nullptr;
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW, outH);
  if (!target) {
    SDL_DestroyTexture(source);
    return nullptr;
  }
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetTextureColorMod(source, Uint8(tint >> 16), Uint8(tint >> 8), Uint8(tint));
  SDL_SetTextureAlphaMod(source, 255);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_FRect d{float(outW - w) / 2, float(outH - h) / 2, float(w), float(h)};
  SDL_RenderCopyExF(renderer_, source, nullptr, &d, angle, nullptr, flipY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(source);
  return target;
}

MadePicture SdlRenderer::makeCanvasPicture(const Bitmap& bitmap, const SourceRect& src, const MakeSpec& spec) {
  SDL_Surface* whole = bitmap.surface();
  if (!whole) return {};
  SDL_Surface* rgba = whole->format->format == SDL_PIXELFORMAT_RGBA32
                          ? whole
                          : SDL_ConvertSurfaceFormat(whole, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return {};
  const int x = std::clamp(src.x, 0, rgba->w - 1), y = std::clamp(src.y, 0, rgba->h - 1);
  RgbaView part{static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4,
                std::clamp(src.w, 1, rgba->w - x), std::clamp(src.h, 1, rgba->h - y), rgba->pitch};
  MadePicture made = makePicture(part, spec);
  if (rgba != whole) SDL_FreeSurface(rgba);
  return made;
}

void SdlRenderer::drawMade(const Made& made, float x, float y, Modulate modulate, BlendMode blend) {
  if (made.texture) {
    SDL_SetTextureColorMod(made.texture, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(made.texture, modulate.a);
    SDL_SetTextureBlendMode(made.texture, sdlBlend(blend));
    SDL_FRect at{x, y, float(made.w), float(made.h)};
    SDL_RenderCopyF(renderer_, made.texture, nullptr, &at);
    sdlPending_ = true;
    return;
  }
  syncCanvas();
  const PixelRect clip = canvasClip();
  const Canvas canvas = canvasPixels();
  drawPicture(canvas, clip, made.picture, Placement{int(std::lround(x)), int(std::lround(y)), made.w, made.h},
              modulate, blend == BlendMode::add);
}

Canvas SdlRenderer::canvasPixels() const {
  return {static_cast<uint32_t*>(canvas_->pixels), canvas_->w, canvas_->h, canvas_->pitch / 4};
}

PixelRect SdlRenderer::canvasClip() const {
  if (clips_.empty()) return {0, 0, canvas_->w, canvas_->h};
  SDL_Rect r = clipPixels(clips_.back());
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

void SdlRenderer::syncCanvas() {
  if (!sdlPending_) return;
  SDL_RenderFlush(renderer_);
  sdlPending_ = false;
}

SDL_Texture* SdlRenderer::partTexture(const Bitmap& bitmap, const SourceRect& src) {
  SDL_Surface* whole = bitmap.surface();
  if (!whole) return nullptr;
  const int x = std::clamp(src.x, 0, whole->w - 1), y = std::clamp(src.y, 0, whole->h - 1);
  const int w = std::clamp(src.w, 1, whole->w - x), h = std::clamp(src.h, 1, whole->h - y);
  auto* pixels = static_cast<Uint8*>(whole->pixels) + y * whole->pitch + x * whole->format->BytesPerPixel;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, whole->format->BitsPerPixel, whole->pitch,
                                                         whole->format->format);
  if (!part) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, part);
  SDL_FreeSurface(part);
  return texture;
}

void SdlRenderer::setView(double pixelsPerUnit, double x, double y) {
  view_ = Affine::fromTRS(x, y, 0, pixelsPerUnit, pixelsPerUnit);
}

double SdlRenderer::pixelSize() const {
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  return scaleX > 0 ? 1.0 / scaleX : 1.0;
}

void SdlRenderer::drawFrame(const Group& root, Color clearColor) {
  ++frame_;
  drawCalls_ = 0;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, byte(clearColor.r), byte(clearColor.g), byte(clearColor.b), 255);
  SDL_RenderClear(renderer_);
  sdlPending_ = true;
  DrawState state{view_ * root.localTransform(), std::clamp(root.alpha, 0.0, 1.0)};
  if (root.isVisible && root.alpha > 0) root.draw(*this, state);
  flushBatch();
  syncCanvas();
  if (frame_ % 60 == 0) evictUnused();
}

SDL_Texture* SdlRenderer::textureFor(const Bitmap& bitmap) {
  auto it = textures_.find(bitmap.id());
  if (it != textures_.end()) {
    it->second.lastFrame = frame_;
    return it->second.texture;
  }
  if (!bitmap.surface()) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, bitmap.surface());
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  textures_.emplace(bitmap.id(), CachedTexture{t, frame_});
  // The texture holds the picture now; the software renderer still cuts
  // turned and scaled copies from the pixels.
  if (!software_) bitmap.releasePixels();
  return t;
}

void SdlRenderer::trimTransformed() {
  // Keeps the most recently drawn half of the budget, and whatever the last
  // half second drew: a scene that needs more than the budget holds it for
  // the while, rather than making its pictures anew frame after frame.
  std::vector<std::pair<uint64_t, const TransformKey*>> byAge;
  for (auto& [key, t] : transformed_) byAge.emplace_back(t.lastFrame, &key);
  std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TransformKey> drop;
  size_t pixels = transformedPixels_;
  for (auto& [age, key] : byAge) {
    if (pixels <= kTransformedPixelBudget / 2 || frame_ - age < kRecentFrames) break;
    const auto& t = transformed_.at(*key);
    pixels -= t.budgetedPixels();
    drop.push_back(*key);
  }
  for (auto& key : drop) {
    auto it = transformed_.find(key);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    transformed_.erase(it);
  }
  transformedPixels_ = pixels;
}

void SdlRenderer::evictUnused() {
  // Texts that changed and pictures no longer loaded leave their textures
  // behind; let go of what has not been drawn for two seconds.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastFrame > 120) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = transformed_.begin(); it != transformed_.end();) {
    if (frame_ - it->second.lastFrame > 120) {
      transformedPixels_ -= it->second.budgetedPixels();
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = transformed_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::image(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local,
                        Color tint, BlendMode blend) {
  if (tint.a <= kInvisible || local.empty() || source.w <= 0 || source.h <= 0 || clippedAway()) return;
  double sx = m.scaleX(), sy = m.scaleY();
  double det = m.a * m.d - m.b * m.c;
  bool flipY = det < 0;
  if (sx <= 0 || sy <= 0) return;
  const double perUnit = view_.scaleX();
  bitmap.noteShown(local.width() * sx / perUnit * bitmap.width() / source.w,
                   local.height() * sy / perUnit * bitmap.height() / source.h);
  flushBatch();
  double angle = m.rotationDegrees();
  SDL_FRect dst{float(m.tx + local.xMin * sx), float(m.ty + local.yMin * sy), float(local.width() * sx),
                float(local.height() * sy)};
  SDL_FPoint centre{float(-local.xMin * sx), float(-local.yMin * sy)};
  if (flipY) {
    dst.y = float(m.ty - local.yMax * sy);
    centre.y = float(local.yMax * sy);
  }
  SDL_Rect src{source.x, source.y, source.w, source.h};
  if (software_) {
    int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
    // Turns in steps of 3°: a spinning picture needs 120 made pictures, not 360.
    constexpr int kTurnStep = 3;
    int turn = int(std::lround(angle / kTurnStep)) * kTurnStep % 360;
    if (turn < 0) turn += 360;
    // The tint is baked in too: blending with a colour change is the slowest path there is.
    // In steps of 1/16, so a fading flash needs a handful of made pictures.
    auto step = [](float c) { return Uint32(std::min(255, int(std::lround(c * 16)) * 16)); };
    Uint32 rgb = step(tint.r) << 16 | step(tint.g) << 8 | step(tint.b);
    // On a canvas every picture is blended from a made copy.
    bool plain = !canvas_ && turn == 0 && !flipY && w == source.w && h == source.h && rgb == 0xFFFFFF;
    const Made* made = plain ? nullptr : madeFor(bitmap, source, w, h, turn, flipY, rgb);
    if (made) {
      // Centred where the turned picture's centre falls.
      Vec2 c = m.apply((local.xMin + local.xMax) / 2, (local.yMin + local.yMax) / 2);
      drawMade(*made, float(c.x - made->w / 2.0), float(c.y - made->h / 2.0), Modulate{255, 255, 255, byte(tint.a)},
               blend);
      ++drawCalls_;
      return;
    }
    if (canvas_) return;
  }
  SDL_Texture* tex = textureFor(bitmap);
  if (!tex) return;
  SDL_SetTextureColorMod(tex, byte(tint.r), byte(tint.g), byte(tint.b));
  SDL_SetTextureAlphaMod(tex, byte(tint.a));
  SDL_SetTextureBlendMode(tex, sdlBlend(blend));
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, &centre, flipY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  sdlPending_ = true;
  ++drawCalls_;
}

void SdlRenderer::triangles(const std::vector<Vertex>& vertices, const Bitmap* bitmap, BlendMode blend) {
  if (vertices.empty() || clippedAway()) return;
  if (std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) { return v.color.a <= kInvisible; })) return;
  if (batchCount_ > 0 && (bitmap != batchBitmap_ || blend != batchBlend_)) flushBatch();
  batchBitmap_ = bitmap;
  batchBlend_ = blend;
  for (const Vertex& v : vertices) {
    batchXY_.push_back(v.x);
    batchXY_.push_back(v.y);
    SDL_Color c{byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)};
    int packed;
    static_assert(sizeof(SDL_Color) == sizeof(int));
    std::memcpy(&packed, &c, sizeof c);
    batchColor_.push_back(packed);
    batchUV_.push_back(v.u);
    batchUV_.push_back(v.v);
  }
  batchCount_ += vertices.size();
}

void SdlRenderer::flushBatch() {
  if (batchCount_ == 0) return;
  if (canvas_ && !batchBitmap_)
    fillCanvasTriangles();
  else
    drawBatchWithSdl();
  ++drawCalls_;
  batchXY_.clear();
  batchColor_.clear();
  batchUV_.clear();
  batchCount_ = 0;
  batchBitmap_ = nullptr;
}

void SdlRenderer::fillCanvasTriangles() {
  syncCanvas();
  const PixelRect clip = canvasClip();
  const Canvas canvas = canvasPixels();
  for (size_t i = 0; i + 3 <= batchCount_; i += 3) {
    ColorCorner corners[3];
    for (size_t k = 0; k < 3; ++k) {
      SDL_Color c;
      std::memcpy(&c, &batchColor_[i + k], sizeof c);
      corners[k] = {batchXY_[2 * (i + k)], batchXY_[2 * (i + k) + 1], c.r, c.g, c.b, c.a};
    }
    fillTriangle(canvas, clip, corners, batchBlend_ == BlendMode::add);
  }
}

void SdlRenderer::drawBatchWithSdl() {
  SDL_Texture* tex = batchBitmap_ ? textureFor(*batchBitmap_) : nullptr;
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, sdlBlend(batchBlend_));
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(batchBlend_));
  }
  SDL_RenderGeometryRaw(renderer_, tex, batchXY_.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(batchColor_.data()), sizeof(int),
                        tex ? batchUV_.data() : nullptr, 2 * sizeof(float), int(batchCount_), nullptr, 0, 0);
  sdlPending_ = true;
}

void SdlRenderer::quads(const std::vector<Quad>& list, const Bitmap* bitmap, BlendMode blend) {
  if (!software_ || !bitmap) {
    Renderer::quads(list, bitmap, blend);
    return;
  }
  // Triangles are slow on the software renderer; particles go out as
  // upright squares from a few pre-scaled sizes instead (their turn is lost,
  // which round particle pictures hardly show).
  if (clippedAway()) return;
  flushBatch();
  const SourceRect whole = bitmap->whole();
  for (const Quad& q : list) {
    if (q.color.a <= kInvisible || q.size < 1) continue;
    // Sizes in steps of about a tenth, so a handful of pictures serve every particle.
    int size = std::max(2, int(std::lround(std::pow(1.1, std::round(std::log(q.size) / std::log(1.1))))));
    const Made* sized = madeFor(*bitmap, whole, size, size, 0, false, 0xFFFFFF);
    if (!sized) continue;
    drawMade(*sized, q.x - float(sized->w) / 2, q.y - float(sized->h) / 2,
             Modulate{byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)}, blend);
  }
  ++drawCalls_;
}

void SdlRenderer::fillRect(const Bounds& content, Color color) {
  if (color.a <= kInvisible || content.empty() || clippedAway()) return;
  flushBatch();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  SDL_FRect r{float(content.xMin), float(content.yMin), float(content.width()), float(content.height())};
  SDL_RenderFillRectF(renderer_, &r);
  sdlPending_ = true;
  ++drawCalls_;
}

void SdlRenderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect r = clipPixels(clips_.back());
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::pushClip(const Bounds& content) {
  flushBatch();
  Bounds b = content;
  if (!clips_.empty()) {
    const Bounds& outer = clips_.back();
    b = {std::max(b.xMin, outer.xMin), std::max(b.yMin, outer.yMin), std::min(b.xMax, outer.xMax),
         std::min(b.yMax, outer.yMax)};
    if (b.xMax < b.xMin) b.xMax = b.xMin;
    if (b.yMax < b.yMin) b.yMax = b.yMin;
  }
  clips_.push_back(b);
  applyClip();
}

void SdlRenderer::popClip() {
  flushBatch();
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

}  // namespace engine
