#pragma once
// The renderer on SDL2's 2D renderer: a window's GPU renderer, or software
// into a surface (the headless driver's canvas).

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/canvas.h"
#include "engine/renderer.h"
#include "engine/runs.h"
#include "engine/screen.h"
#include "engine/texture_atlas.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // With a canvas (the 32-bit ARGB surface a software renderer draws into),
  // pictures and particles are blended straight into its pixels. Without,
  // everything is drawn from atlas textures in as few calls as the order allows.
  explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* canvas = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // One frame: clears, draws the tree fitted to the output (screen.h),
  // presents (window) or leaves the pixels (software). The content is drawn
  // at the output's scale from the start, never drawn and then scaled.
  void drawFrame(const Group& root, Color clearColor);

  void image(const Bitmap& bitmap, const SourceRect& source, const Affine& transform, const Bounds& local, Color tint,
             BlendMode blend) override;
  void triangles(const std::vector<Vertex>& vertices, const Bitmap* bitmap, BlendMode blend) override;
  void fillRect(const Bounds& content, Color color) override;
  void quads(const std::vector<Quad>& list, const Bitmap* bitmap, BlendMode blend) override;
  void pushClip(const Bounds& content) override;
  void popClip() override;

  // The last frame's.
  const FrameCounts& counts() const { return counts_; }

 private:
  // A scaled, turned and tinted copy of part of a picture, made once, ready
  // to blend on the canvas.
  struct Made {
    MadePicture picture;
    int w = 0, h = 0;  // as shown
    uint64_t lastFrame = 0;
    // A big picture kept only as this copy: its pixels stand in for the
    // decoded ones, so they do not count against the budget of made copies.
    bool standsForPicture = false;
    size_t budgetedPixels() const { return standsForPicture ? 0 : picture.pixels.size(); }
  };
  // The software renderer scales and turns pictures slowly, so it keeps each
  // scaled or turned picture it has made, keyed by its size and angle.
  const Made* madeFor(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle, bool flipY,
                      uint32_t tint);
  Made canvasMade(const Bitmap& bitmap, const SourceRect& src, int w, int h, int angle, bool flipY, uint32_t tint);
  MadePicture makeCanvasPicture(const Bitmap& bitmap, const SourceRect& src, const MakeSpec& spec);
  void canvasImage(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local, Color tint,
                   BlendMode blend);
  void atlasImage(const Bitmap& bitmap, const SourceRect& source, const Affine& m, const Bounds& local, Color tint,
                  BlendMode blend);
  void canvasQuads(const std::vector<Quad>& list, const Bitmap& bitmap, BlendMode blend);
  // Draws a made copy with its top left corner at (x, y) in pixels.
  void drawMade(const Made& made, float x, float y, Modulate modulate, BlendMode blend);
  // What SDL was asked to draw is drawn before the canvas is touched.
  void syncCanvas();
  Canvas canvasPixels() const;
  // The part of the canvas the innermost clip leaves.
  PixelRect canvasClip() const;
  // Untextured triangles are filled on the canvas; SDL's own filler sets up
  // each triangle slowly and the shapes' feathered edges are many small ones.
  void fillCanvasTriangles();

  // Queues a textured convex polygon (up to eight corners in order round it,
  // either way) for the current run.
  struct Corner {
    Vec2 at;
    float u, v;
  };
  void queuePolygon(const Piece& piece, int mode, std::span<const Corner> corners, Color color);
  void queueVertex(float x, float y, Color color, float u, float v);
  // The vertices queued since `first` are one drawing, sorted into its run.
  void queueDrawing(SDL_Texture* texture, int mode, size_t first);
  void countCovered(std::span<const Vec2> convex);
  // The canvas's untextured triangles queued so far are filled.
  void flushBatch();
  // The frame's drawings go out, run by run.
  void drawRuns();
  void drawRun(const RunKey& key);
  void applyClip();
  void evictUnused();
  // Shows that pictures this frame wanted are still on their way.
  void drawLoadingMark();
  bool clippedAway() const { return clips_.back().empty(); }

  SDL_Renderer* renderer_;
  ScreenFit fit_;
  Affine view_;  // content to output pixels
  uint64_t frame_ = 0;
  FrameCounts counts_;
  Bounds shown_;  // the output's pixels the stage is drawn on
  std::unique_ptr<TextureAtlas> atlas_;  // without a canvas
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
  SDL_Surface* canvas_ = nullptr;
  bool sdlPending_ = false;  // SDL has drawing queued that the canvas has not seen
  size_t transformedPixels_ = 0;
  static constexpr size_t kTransformedPixelBudget = 6u << 20;  // 24 MiB of pictures
  static constexpr uint64_t kRecentFrames = 30;
  void trimTransformed();
  std::vector<Bounds> clips_;  // the screen's shown pixels first, then the display tree's clips
  std::vector<int> clipIds_;  // each clip's number in the frame, beside it
  std::vector<Bounds> frameClips_;
  // Triangles waiting to go out: on a canvas, those of one blend mode; in a
  // window, the whole frame's, then a run's.
  std::vector<float> batchXY_;
  std::vector<int> batchColor_;
  std::vector<float> batchUV_;
  size_t batchCount_ = 0;
  int batchMode_ = 0;  // an SDL_BlendMode
  SDL_Texture* lastTexture_ = nullptr;  // the last drawing's
  struct Drawing {
    size_t first, count;  // its vertices
  };
  std::vector<Drawing> drawings_;
  RunSorter sorter_;
  std::vector<float> runXY_;
  std::vector<int> runColor_;
  std::vector<float> runUV_;
};

}  // namespace engine
