#pragma once
// The renderer on SDL2's 2D renderer (a window's, or software into a surface).

#include <unordered_map>
#include <vector>

#include "engine/canvas.h"
#include "engine/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // With a canvas (the 32-bit ARGB surface a software renderer draws into),
  // pictures and particles are blended straight into its pixels.
  explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* canvas = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // One frame: clears, draws the tree, presents (window) or leaves the pixels (software).
  void drawFrame(const Group& root, Color clearColor);
  // Draws the content at `pixelsPerUnit`, its top left corner at (x, y) in
  // pixels: a picture smaller than the content is drawn small from the start
  // rather than scaled down afterwards.
  void setView(double pixelsPerUnit, double x, double y);

  void image(const Bitmap& bitmap, const SourceRect& source, const Affine& transform, const Bounds& local, Color tint,
             BlendMode blend) override;
  void triangles(const std::vector<Vertex>& vertices, const Bitmap* bitmap, BlendMode blend) override;
  void fillRect(const Bounds& content, Color color) override;
  void quads(const std::vector<Quad>& list, const Bitmap* bitmap, BlendMode blend) override;
  void pushClip(const Bounds& content) override;
  void popClip() override;
  // A window's renderer scales the content to the window; the drawing
  // transform already holds the view's own scale.
  double pixelSize() const override;

  size_t drawCalls() const { return drawCalls_; }
  size_t textureCount() const { return textures_.size(); }

 private:
  struct CachedTexture {
    SDL_Texture* texture;
    uint64_t lastFrame;
  };
  SDL_Texture* textureFor(const Bitmap& bitmap);
  // A scaled, turned and tinted copy of part of a picture, made once: a
  // texture, or on a canvas a picture ready to blend.
  struct Made {
    SDL_Texture* texture = nullptr;
    MadePicture picture;
    int w = 0, h = 0;  // as shown
    uint64_t lastFrame = 0;
    // A big picture kept only as this copy: its pixels stand in for the
    // decoded ones, so they do not count against the budget of made copies.
    bool standsForPicture = false;
    size_t budgetedPixels() const {
      if (standsForPicture) return 0;
      return texture ? size_t(w) * size_t(h) : picture.pixels.size();
    }
  };
  // The software renderer scales and turns pictures slowly, so it keeps each
  // scaled or turned picture it has made, keyed by its size and angle.
  const Made* madeFor(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle, bool flipY,
                      uint32_t tint);
  SDL_Texture* makeTexture(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle, bool flipY,
                           uint32_t tint, int outW, int outH);
  Made canvasMade(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle, bool flipY, uint32_t tint);
  MadePicture makeCanvasPicture(const Bitmap& bitmap, const SourceRect& src, const MakeSpec& spec);
  // A texture of that part of the picture alone, for the caller to destroy.
  SDL_Texture* partTexture(const Bitmap& bitmap, const SourceRect& src);
  // Draws a made copy with its top left corner at (x, y) in pixels.
  void drawMade(const Made& made, float x, float y, Modulate modulate, BlendMode blend);
  // What SDL was asked to draw is drawn before the canvas is touched.
  void syncCanvas();
  Canvas canvasPixels() const;
  // The part of the canvas the innermost clip leaves.
  PixelRect canvasClip() const;
  void flushBatch();
  // Untextured triangles are filled on the canvas; SDL's own filler sets up
  // each triangle slowly and the shapes' feathered edges are many small ones.
  void fillCanvasTriangles();
  void drawBatchWithSdl();
  void applyClip();
  void evictUnused();
  bool clippedAway() const { return !clips_.empty() && clips_.back().empty(); }

  SDL_Renderer* renderer_;
  Affine view_;
  uint64_t frame_ = 0;
  size_t drawCalls_ = 0;
  std::unordered_map<uint64_t, CachedTexture> textures_;
  struct TransformKey {
    uint64_t bitmap;
    int x, y, sw, sh, w, h, angle, tint;
    bool flipY;
    bool operator==(const TransformKey&) const = default;
  };
  struct TransformKeyHash {
    size_t operator()(const TransformKey& k) const;
  };
  std::unordered_map<TransformKey, Made, TransformKeyHash> transformed_;
  bool software_ = false;
  SDL_Surface* canvas_ = nullptr;
  bool sdlPending_ = false;  // SDL has drawing queued that the canvas has not seen
  size_t transformedPixels_ = 0;
  static constexpr size_t kTransformedPixelBudget = 6u << 20;  // 24 MiB of pictures
  static constexpr uint64_t kRecentFrames = 30;
  void trimTransformed();
  std::vector<Bounds> clips_;
  // Triangles waiting to go out in one call while texture and blend stay the same.
  std::vector<float> batchXY_;
  std::vector<int> batchColor_;
  std::vector<float> batchUV_;
  const Bitmap* batchBitmap_ = nullptr;
  BlendMode batchBlend_ = BlendMode::normal;
  size_t batchCount_ = 0;
};

}  // namespace engine
