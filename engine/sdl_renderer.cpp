#include "engine/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/arrivals.h"
#include "engine/coverage.h"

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
  const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (software && canvas && canvas->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(canvas))
    canvas_ = canvas;
  else
    atlas_ = std::make_unique<TextureAtlas>(renderer);
}

SdlRenderer::~SdlRenderer() = default;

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
  Made made = canvasMade(bitmap, src, w, h, angle, flipY, tint);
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
  SDL_Rect r = clipPixels(clips_.back());
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

void SdlRenderer::syncCanvas() {
  if (!sdlPending_) return;
  SDL_RenderFlush(renderer_);
  sdlPending_ = false;
}

void SdlRenderer::drawFrame(const Group& root, Color clearColor) {
  ++frame_;
  counts_ = {};
  const size_t madeBefore = atlas_ ? atlas_->texturesMade() : 0;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  counts_.pixels = double(w) * double(h);
  fit_ = fitScreen(w, h);
  view_ = Affine::fromTRS(fit_.x, fit_.y, 0, fit_.scale, fit_.scale);
  // Whole pixels: beyond them are bars, which only the clear colour fills.
  const Bounds shown = fit_.pixels();
  shown_ = Bounds{std::round(shown.xMin), std::round(shown.yMin), std::round(shown.xMax), std::round(shown.yMax)}
               .clippedTo({0, 0, double(w), double(h)});
  clips_.assign(1, shown_);
  clipIds_.assign(1, 0);
  frameClips_.assign(1, shown_);
  drawings_.clear();
  sorter_.clear();
  lastTexture_ = nullptr;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, byte(clearColor.r), byte(clearColor.g), byte(clearColor.b), 255);
  SDL_RenderClear(renderer_);
  applyClip();
  sdlPending_ = true;
  DrawState state{view_ * root.localTransform(), std::clamp(root.alpha, 0.0, 1.0)};
  if (root.isVisible && root.alpha > 0) root.draw(*this, state);
  if (takeWaitingPictures() > 0) drawLoadingMark();
  if (canvas_)
    flushBatch();
  else
    drawRuns();
  syncCanvas();
  if (atlas_) counts_.texturesMade = atlas_->texturesMade() - madeBefore;
  if (frame_ % 60 == 0) evictUnused();
}

void SdlRenderer::drawLoadingMark() {
  // Eight dots in a ring at the bottom right of the screen, the brightest
  // going round once a second: a picture there is still on its way.
  constexpr int kDots = 8;
  constexpr double kInset = 64, kRing = 26, kDot = 6;
  const double centreX = fit_.shown.xMax - kInset, centreY = fit_.shown.yMax - kInset;
  const int lit = int(frame_ / (60 / kDots)) % kDots;
  for (int i = 0; i < kDots; ++i) {
    const double angle = i * 2 * M_PI / kDots;
    const Vec2 at = view_.apply(centreX + kRing * std::cos(angle), centreY + kRing * std::sin(angle));
    const double r = kDot * view_.scaleX();
    const float fade = float(1.0 - ((i - lit + kDots) % kDots) / double(kDots));
    fillRect({at.x - r, at.y - r, at.x + r, at.y + r}, Color{1.0f, 0.85f, 0.4f, 0.25f + 0.7f * fade});
  }
}

void SdlRenderer::countCovered(std::span<const Vec2> convex) {
  counts_.fragments += areaInside(convex, clips_.back());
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
  for (auto& key : drop) transformed_.erase(key);
  transformedPixels_ = pixels;
}

void SdlRenderer::evictUnused() {
  // Texts that changed and pictures no longer shown leave their pieces
  // behind; let go of what has not been drawn for two seconds.
  constexpr uint64_t kUnusedFrames = 120;
  if (atlas_) atlas_->evictOlderThan(frame_, kUnusedFrames);
  for (auto it = transformed_.begin(); it != transformed_.end();) {
    if (frame_ - it->second.lastFrame > kUnusedFrames) {
      transformedPixels_ -= it->second.budgetedPixels();
      it = transformed_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::image(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local,
                        Color tint, BlendMode blend) {
  if (tint.a <= kInvisible || local.empty() || source.w <= 0 || source.h <= 0 || clippedAway()) return;
  if (m.scaleX() <= 0 || m.scaleY() <= 0) return;
  const double perUnit = view_.scaleX();
  bitmap.noteShown(local.width() * m.scaleX() / perUnit * bitmap.width() / source.w,
                   local.height() * m.scaleY() / perUnit * bitmap.height() / source.h);
  if (canvas_)
    canvasImage(bitmap, source, m, local, tint, blend);
  else
    atlasImage(bitmap, source, m, local, tint, blend);
}

void SdlRenderer::atlasImage(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local,
                             Color tint, BlendMode blend) {
  const Piece* piece = atlas_->pieceFor(bitmap, source, frame_);
  if (!piece) return;
  // Only the part the piece holds is drawn: its transparent border is not.
  const SourceRect& held = piece->held;
  const int x0 = std::max(source.x, held.x), y0 = std::max(source.y, held.y);
  const int x1 = std::min(source.x + source.w, held.x + held.w), y1 = std::min(source.y + source.h, held.y + held.h);
  if (x1 <= x0 || y1 <= y0) return;
  auto localX = [&](double x) { return local.xMin + local.width() * (x - source.x) / source.w; };
  auto localY = [&](double y) { return local.yMin + local.height() * (y - source.y) / source.h; };
  // Nor the corners of it that are transparent, where it is drawn large
  // enough: each corner cut adds a seam, and a GPU shades the 2 x 2 pixel
  // blocks along a seam for both of its triangles. A smaller picture is cut
  // only where that spares nearly half of it (a spark's cross drawn as a
  // diamond): the corners cost memory in every copy of the frame's geometry,
  // the driver's too, and most small pictures would spare little.
  const double shortSide = std::min(m.scaleX() * local.width() * (x1 - x0) / source.w,
                                    m.scaleY() * local.height() * (y1 - y0) / source.h);
  constexpr double kSmallestCut = 48, kSmallestHalfCut = 16, kNearlyHalf = 0.6;
  const bool cut = shortSide >= kSmallestCut || (shortSide >= kSmallestHalfCut && piece->cut.keeps <= kNearlyHalf);
  const Outline outline =
      cutCorners({double(x0), double(y0), double(x1), double(y1)}, cut ? piece->cut : CornerCut{});
  Corner corners[8];
  for (size_t i = 0; i < outline.size; ++i) {
    const Vec2& p = outline.corners[i];
    corners[i] = {m.apply(localX(p.x), localY(p.y)), float((piece->atX + p.x - held.x) / piece->textureWidth),
                  float((piece->atY + p.y - held.y) / piece->textureHeight)};
  }
  const bool solid = blend == BlendMode::normal && piece->opaque && byte(tint.a) == 255;
  queuePolygon(*piece, solid ? SDL_BLENDMODE_NONE : sdlBlend(blend), std::span(corners, outline.size), tint);
}

void SdlRenderer::canvasImage(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local,
                              Color tint, BlendMode blend) {
  const double sx = m.scaleX(), sy = m.scaleY();
  const bool flipY = m.a * m.d - m.b * m.c < 0;
  flushBatch();
  const int w = int(std::lround(local.width() * sx)), h = int(std::lround(local.height() * sy));
  // Turns in steps of 3°: a spinning picture needs 120 made pictures, not 360.
  constexpr int kTurnStep = 3;
  int turn = int(std::lround(m.rotationDegrees() / kTurnStep)) * kTurnStep % 360;
  if (turn < 0) turn += 360;
  // The tint is baked in too: blending with a colour change is the slowest path there is.
  // In steps of 1/16, so a fading flash needs a handful of made pictures.
  auto step = [](float c) { return Uint32(std::min(255, int(std::lround(c * 16)) * 16)); };
  const Uint32 rgb = step(tint.r) << 16 | step(tint.g) << 8 | step(tint.b);
  const Made* made = madeFor(bitmap, source, w, h, turn, flipY, rgb);
  if (!made) return;
  // Centred where the turned picture's centre falls.
  const Vec2 c = m.apply((local.xMin + local.xMax) / 2, (local.yMin + local.yMax) / 2);
  const float x = float(c.x - made->w / 2.0), y = float(c.y - made->h / 2.0);
  const Vec2 box[4] = {{x, y}, {x + made->w, y}, {x + made->w, y + made->h}, {x, y + made->h}};
  countCovered(box);
  drawMade(*made, x, y, Modulate{255, 255, 255, byte(tint.a)}, blend);
  ++counts_.drawCalls;
}

void SdlRenderer::queueVertex(float x, float y, Color color, float u, float v) {
  batchXY_.push_back(x);
  batchXY_.push_back(y);
  SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  int packed;
  static_assert(sizeof(SDL_Color) == sizeof(int));
  std::memcpy(&packed, &c, sizeof c);
  batchColor_.push_back(packed);
  batchUV_.push_back(u);
  batchUV_.push_back(v);
  ++batchCount_;
}

void SdlRenderer::queuePolygon(const Piece& piece, int mode, std::span<const Corner> corners, Color color) {
  if (corners.size() < 3) return;
  const size_t first = batchCount_;
  auto vertex = [&](const Corner& c) { queueVertex(float(c.at.x), float(c.at.y), color, c.u, c.v); };
  Vec2 outline[8];
  for (size_t i = 0; i < corners.size(); ++i) {
    outline[i] = corners[i].at;
    if (i < 2) continue;
    vertex(corners[0]);
    vertex(corners[i - 1]);
    vertex(corners[i]);
  }
  countCovered(std::span(outline, corners.size()));
  queueDrawing(piece.texture, mode, first);
}

void SdlRenderer::queueDrawing(SDL_Texture* texture, int mode, size_t first) {
  Bounds box;
  for (size_t i = first; i < batchCount_; ++i) box.include(batchXY_[2 * i], batchXY_[2 * i + 1]);
  drawings_.push_back({first, batchCount_ - first});
  sorter_.add({texture, mode, clipIds_.back()}, box);
  lastTexture_ = texture;
}

void SdlRenderer::triangles(const std::vector<Vertex>& vertices, const Bitmap* bitmap, BlendMode blend) {
  if (vertices.empty() || clippedAway()) return;
  if (std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) { return v.color.a <= kInvisible; })) return;
  const Piece* piece = nullptr;
  if (atlas_) {
    // Untextured triangles take their colour from the white patch of the
    // page the last drawing came from, so they may join its run.
    piece = bitmap ? atlas_->pieceFor(*bitmap, bitmap->whole(), frame_) : &atlas_->white(lastTexture_);
    if (!piece || !piece->texture) return;
  } else if (batchCount_ > 0 && sdlBlend(blend) != batchMode_) {
    flushBatch();
  }
  batchMode_ = sdlBlend(blend);
  const size_t first = batchCount_;
  for (size_t i = 0; i + 3 <= vertices.size(); i += 3) {
    const Vec2 corners[3] = {{vertices[i].x, vertices[i].y}, {vertices[i + 1].x, vertices[i + 1].y},
                             {vertices[i + 2].x, vertices[i + 2].y}};
    countCovered(corners);
  }
  for (const Vertex& v : vertices) {
    float u = 0, w = 0;
    if (piece && bitmap) {
      // From the whole picture's coordinates to the part the piece holds.
      const SourceRect& held = piece->held;
      const float x = std::clamp(v.u * float(bitmap->width()), float(held.x), float(held.x + held.w));
      const float y = std::clamp(v.v * float(bitmap->height()), float(held.y), float(held.y + held.h));
      u = (float(piece->atX) + x - float(held.x)) / float(piece->textureWidth);
      w = (float(piece->atY) + y - float(held.y)) / float(piece->textureHeight);
    } else if (piece) {
      u = float(piece->atX) / float(piece->textureWidth);
      w = float(piece->atY) / float(piece->textureHeight);
    }
    queueVertex(v.x, v.y, v.color, u, w);
  }
  if (piece) queueDrawing(piece->texture, batchMode_, first);
}

void SdlRenderer::flushBatch() {
  if (batchCount_ == 0 || !canvas_) return;
  fillCanvasTriangles();
  ++counts_.drawCalls;
  batchXY_.clear();
  batchColor_.clear();
  batchUV_.clear();
  batchCount_ = 0;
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
    fillTriangle(canvas, clip, corners, batchMode_ == SDL_BLENDMODE_ADD);
  }
}

void SdlRenderer::drawRuns() {
  const std::vector<size_t>& order = sorter_.order();
  int clip = -1;
  for (size_t i = 0; i < order.size();) {
    const size_t run = sorter_.runOf(order[i]);
    runXY_.clear();
    runColor_.clear();
    runUV_.clear();
    for (; i < order.size() && sorter_.runOf(order[i]) == run; ++i) {
      const Drawing& d = drawings_[order[i]];
      runXY_.insert(runXY_.end(), batchXY_.begin() + 2 * d.first, batchXY_.begin() + 2 * (d.first + d.count));
      runColor_.insert(runColor_.end(), batchColor_.begin() + d.first, batchColor_.begin() + d.first + d.count);
      runUV_.insert(runUV_.end(), batchUV_.begin() + 2 * d.first, batchUV_.begin() + 2 * (d.first + d.count));
    }
    const RunKey& key = sorter_.key(run);
    if (key.clip != clip) {
      clip = key.clip;
      SDL_Rect r = clipPixels(frameClips_[size_t(clip)]);
      SDL_RenderSetClipRect(renderer_, &r);
    }
    drawRun(key);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  batchXY_.clear();
  batchColor_.clear();
  batchUV_.clear();
  batchCount_ = 0;
}

void SdlRenderer::drawRun(const RunKey& key) {
  auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(key.texture));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BlendMode(key.mode));
  SDL_RenderGeometryRaw(renderer_, texture, runXY_.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(runColor_.data()), sizeof(int), runUV_.data(),
                        2 * sizeof(float), int(runColor_.size()), nullptr, 0, 0);
  sdlPending_ = true;
  ++counts_.drawCalls;
}

void SdlRenderer::quads(const std::vector<Quad>& list, const Bitmap* bitmap, BlendMode blend) {
  if (!bitmap || clippedAway()) {
    if (!bitmap) Renderer::quads(list, bitmap, blend);
    return;
  }
  if (canvas_) {
    canvasQuads(list, *bitmap, blend);
    return;
  }
  const SourceRect whole = bitmap->whole();
  const Bounds square{-0.5, -0.5, 0.5, 0.5};
  for (const Quad& q : list) {
    if (q.color.a <= kInvisible || q.size <= 0) continue;
    const Affine m = Affine::fromTRS(q.x, q.y, q.rotation, q.size, q.size);
    atlasImage(*bitmap, whole, m, square, q.color, blend);
  }
}

void SdlRenderer::canvasQuads(const std::vector<Quad>& list, const Bitmap& bitmap, BlendMode blend) {
  // Triangles are slow on the software renderer; particles go out as
  // upright squares from a few pre-scaled sizes instead (their turn is lost,
  // which round particle pictures hardly show).
  flushBatch();
  const SourceRect whole = bitmap.whole();
  for (const Quad& q : list) {
    if (q.color.a <= kInvisible || q.size < 1) continue;
    // Sizes in steps of about a tenth, so a handful of pictures serve every particle.
    int size = std::max(2, int(std::lround(std::pow(1.1, std::round(std::log(q.size) / std::log(1.1))))));
    const Made* sized = madeFor(bitmap, whole, size, size, 0, false, 0xFFFFFF);
    if (!sized) continue;
    const float x = q.x - float(sized->w) / 2, y = q.y - float(sized->h) / 2;
    const Vec2 box[4] = {{x, y}, {x + sized->w, y}, {x + sized->w, y + sized->h}, {x, y + sized->h}};
    countCovered(box);
    drawMade(*sized, x, y, Modulate{byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)}, blend);
  }
  ++counts_.drawCalls;
}

void SdlRenderer::fillRect(const Bounds& content, Color color) {
  if (color.a <= kInvisible || content.empty() || clippedAway()) return;
  if (atlas_) {
    const Piece& white = atlas_->white(lastTexture_);
    if (!white.texture) return;
    const float u = float(white.atX) / float(white.textureWidth), v = float(white.atY) / float(white.textureHeight);
    const Corner corners[4] = {{{content.xMin, content.yMin}, u, v},
                               {{content.xMax, content.yMin}, u, v},
                               {{content.xMax, content.yMax}, u, v},
                               {{content.xMin, content.yMax}, u, v}};
    queuePolygon(white, SDL_BLENDMODE_BLEND, corners, color);
    return;
  }
  flushBatch();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  SDL_FRect r{float(content.xMin), float(content.yMin), float(content.width()), float(content.height())};
  SDL_RenderFillRectF(renderer_, &r);
  const Vec2 box[4] = {{content.xMin, content.yMin}, {content.xMax, content.yMin}, {content.xMax, content.yMax},
                       {content.xMin, content.yMax}};
  countCovered(box);
  sdlPending_ = true;
  ++counts_.drawCalls;
}

void SdlRenderer::applyClip() {
  if (!canvas_) return;  // a window's runs set their clips as they go out
  SDL_Rect r = clipPixels(clips_.back());
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::pushClip(const Bounds& content) {
  flushBatch();
  const Bounds& outer = clips_.back();
  Bounds b{std::max(content.xMin, outer.xMin), std::max(content.yMin, outer.yMin), std::min(content.xMax, outer.xMax),
           std::min(content.yMax, outer.yMax)};
  if (b.xMax < b.xMin) b.xMax = b.xMin;
  if (b.yMax < b.yMin) b.yMax = b.yMin;
  clips_.push_back(b);
  frameClips_.push_back(b);
  clipIds_.push_back(int(frameClips_.size()) - 1);
  applyClip();
}

void SdlRenderer::popClip() {
  flushBatch();
  if (clips_.size() > 1) {  // the screen's own stays
    clips_.pop_back();
    clipIds_.pop_back();
  }
  applyClip();
}

}  // namespace engine
