#pragma once
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

struct SourceRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A picture (32-bit RGBA, straight alpha). Textures are made from it on
// demand by the renderer and cached by its id. One made in memory holds its
// pixels for good; one from a file knows its size from the file's header and
// decodes its pixels only when they are first asked for, and may let them go
// again (once a texture holds them), to decode them anew if ever needed.
class Bitmap {
 public:
  explicit Bitmap(SDL_Surface* surface, bool placeholder = false);  // takes ownership
  // Made in memory from the picture of that asset name (a masked copy).
  Bitmap(SDL_Surface* surface, std::string madeFrom);
  Bitmap(std::filesystem::path file, std::string name, int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  bool placeholder() const { return placeholder_; }
  // The pixels, decoded now if they are not in memory; nullptr if there are none.
  SDL_Surface* surface() const;
  // A picture from a file whose pixels are not in memory, nor on their way.
  bool undecoded() const { return !surface_ && !file_.empty() && !pending_.valid(); }
  // A picture whose file is still on its way (a browser streams them): it
  // has no pixels yet, and asking for them notes it as waiting.
  bool arriving() const;
  // Starts decoding the file on a thread of its own; the pixels are taken
  // over when they are first asked for (waiting for them if need be).
  void decodeInBackground() const;
  SourceRect whole() const { return {0, 0, width_, height_}; }
  // The asset name of a picture from a file, else empty.
  const std::string& name() const { return name_; }
  // A picture from a file lets go of its pixels; one made in memory keeps them.
  void releasePixels() const;
  // The picture was drawn whole at width × height content units (a frame
  // of a sheet counts as the whole sheet at that scale).
  void noteShown(double width, double height) const;

 private:
  // Takes decoded pixels (nullptr when decoding failed) as its own.
  void takeDecoded(SDL_Surface* decoded) const;
  mutable SDL_Surface* surface_;
  mutable std::future<SDL_Surface*> pending_;
  mutable double shownWidth_ = 0, shownHeight_ = 0;
  std::filesystem::path file_;
  std::string name_;
  int width_, height_;
  uint64_t id_;
  bool placeholder_;
};

// What has been decoded from files: how many times a picture was decoded
// since start, and the names of those holding their pixels now.
size_t pictureDecodes();
std::vector<std::string> decodedPictures();
// The names of the pictures decoded since start, in the order each was first
// used: what a screen needs, screen by screen (the web site streams them so).
const std::vector<std::string>& picturesInFirstUse();

// The largest size, in content units, each named picture has been drawn at
// since start.
struct ShownSize {
  double width = 0, height = 0;
};
const std::map<std::string, ShownSize>& largestShown();

// The width and height a PNG's or a JPEG's header gives; false when the file
// is missing or neither.
struct PictureSize {
  int width = 0, height = 0;
};
bool readPictureSize(const std::filesystem::path& file, PictureSize& size);

// A 32-bit RGBA magenta and black checkerboard: loud enough that a missing
// picture is seen.
SDL_Surface* checkerboard(int width, int height);

// The `source` part of `image` cut by the luminance of `mask`: the mask is
// stretched over the image's width × height, scaled and moved in its local
// coordinates; outside the mask everything is hidden.
std::shared_ptr<const Bitmap> applyMask(const Bitmap& image, const SourceRect& source, const Bitmap& mask, double width,
                                        double height, double maskScaleX, double maskScaleY, double maskX,
                                        double maskY);

}  // namespace engine
