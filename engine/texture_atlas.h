#pragma once
// The window's pictures on the GPU: small pictures, texts and the frames of
// sheets share a few atlas pages, their transparent borders left out, so
// what the display tree draws one after another mostly comes from one
// texture and goes out in one draw call; a big picture (a backdrop) keeps a
// texture of its own. Nothing is made while a scene plays on: a piece stays
// while it is drawn, and its place on the page is freed two seconds after it
// was last drawn.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/atlas.h"
#include "engine/bitmap.h"
#include "engine/coverage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Where a part of a picture is drawn from.
struct Piece {
  SDL_Texture* texture = nullptr;
  int textureWidth = 1, textureHeight = 1;
  // The part of the picture the texture holds (a transparent border left
  // out), and where its top left corner lies on the texture.
  SourceRect held;
  int atX = 0, atY = 0;
  bool opaque = false;  // every pixel opaque: drawn without blending
  CornerCut cut;        // in the picture's pixels: its transparent corners
};

class TextureAtlas {
 public:
  explicit TextureAtlas(SDL_Renderer* renderer);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // The piece that holds `source` of the picture; nullptr when it has no pixels.
  const Piece* pieceFor(const Bitmap& bitmap, const SourceRect& source, uint64_t frame);
  // A page's white patch, where untextured drawing takes its colour from;
  // `page` is one of the atlas's pages or the first one.
  const Piece& white(SDL_Texture* page);
  bool isPage(SDL_Texture* texture) const;
  // Lets go of what has not been drawn for `frames` frames.
  void evictOlderThan(uint64_t frame, uint64_t frames);
  size_t texturesMade() const { return texturesMade_; }

  // Taller than it is wide, so that a fight with every spell going (the
  // barrier, the burning and the barrier's burst, each a sheet of large
  // frames, beside the fighters, digits and texts) fits one page, with
  // 128 rows to spare.
  static constexpr int kPageWidth = 2048, kPageHeight = 2432;

 private:
  struct Kept {
    Piece piece;
    AtlasPacker::Place place;
    bool onPage = false;
    uint64_t lastFrame = 0;
  };
  struct Key {
    uint64_t bitmap;
    int x, y, w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static Key keyOf(const Bitmap& bitmap, const SourceRect& r) { return {bitmap.id(), r.x, r.y, r.w, r.h}; }
  // Puts these parts of the picture on pages; false when it has no pixels.
  bool placeOnPages(const Bitmap& bitmap, const std::vector<SourceRect>& parts, uint64_t frame);
  bool ownTexture(const Bitmap& bitmap, uint64_t frame);
  // Places for these parts (with their borders) all on one page; none when no page holds them all.
  std::vector<AtlasPacker::Place> takeTogether(const std::vector<SourceRect>& parts);
  SDL_Texture* page(int index);
  // Writes that part of the picture at (x, y) with its edge pixels repeated
  // once around it, so filtering at its border reads what a texture of its own would.
  void upload(SDL_Texture* texture, int x, int y, const SDL_Surface* rgba, const SourceRect& part);

  SDL_Renderer* renderer_;
  AtlasPacker packer_;
  std::vector<SDL_Texture*> pages_;
  std::vector<Piece> whites_;
  std::unordered_map<Key, Kept, KeyHash> kept_;
  std::vector<uint32_t> scratch_;
  size_t texturesMade_ = 0;
};

}  // namespace engine
