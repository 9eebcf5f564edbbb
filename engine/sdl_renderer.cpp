#include "engine/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
SDL_BlendMode sdlBlend(BlendMode b) { return b == BlendMode::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }
Uint8 byte(double v) { return Uint8(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
}

void SdlRenderer::drawFrame(const Group& root, Color clearColor) {
  ++frame_;
  drawCalls_ = 0;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, byte(clearColor.r), byte(clearColor.g), byte(clearColor.b), 255);
  SDL_RenderClear(renderer_);
  DrawState state{root.localTransform(), std::clamp(root.alpha, 0.0, 1.0)};
  if (root.isVisible && root.alpha > 0) root.draw(*this, state);
  flushBatch();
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
  return t;
}

void SdlRenderer::evictUnused() {
  // Texts that changed leave their old pictures behind; let go of what has not been drawn for a while.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastFrame > 600) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::image(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local,
                        Color tint, BlendMode blend) {
  if (tint.a <= 0 || local.empty() || source.w <= 0 || source.h <= 0 || clippedAway()) return;
  SDL_Texture* tex = textureFor(bitmap);
  if (!tex) return;
  double sx = m.scaleX(), sy = m.scaleY();
  double det = m.a * m.d - m.b * m.c;
  bool flipY = det < 0;
  if (sx <= 0 || sy <= 0) return;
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
  SDL_SetTextureColorMod(tex, byte(tint.r), byte(tint.g), byte(tint.b));
  SDL_SetTextureAlphaMod(tex, byte(tint.a));
  SDL_SetTextureBlendMode(tex, sdlBlend(blend));
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, &centre, flipY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  ++drawCalls_;
}

void SdlRenderer::triangles(const std::vector<Vertex>& vertices, const Bitmap* bitmap, BlendMode blend) {
  if (vertices.empty() || clippedAway()) return;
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
  ++drawCalls_;
  batchXY_.clear();
  batchColor_.clear();
  batchUV_.clear();
  batchCount_ = 0;
  batchBitmap_ = nullptr;
}

void SdlRenderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Bounds& b = clips_.back();
  SDL_Rect r{int(std::floor(b.xMin)), int(std::floor(b.yMin)), std::max(0, int(std::ceil(b.width()))),
             std::max(0, int(std::ceil(b.height())))};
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
