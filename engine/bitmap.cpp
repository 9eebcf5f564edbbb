/*
 * Holds pictures whose size is known early and whose pixels are decoded late: readPictureSize
 * looks only at a file's header, and surface() brings in the pixels when they are first asked for,
 * from a background decode if one was started. Every decoded surface passes through takeDecoded,
 * which checks it against the announced size and keeps the shared records of what was decoded;
 * releasePixels undoes this for pictures that have a file. applyMask makes new pictures in memory
 * from two such surfaces.
 */
#include "engine/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "engine/arrivals.h"
#include "engine/log.h"

namespace engine {

namespace {
// Ids are not used again after a bitmap is gone, which its address may be.
std::atomic<uint64_t> nextBitmapId{1};
size_t decodes = 0;
std::vector<std::string> firstUse;

// Pictures from files that hold their pixels now.
std::set<const Bitmap*>& decodedFromFiles() {
  static std::set<const Bitmap*> decoded;
  return decoded;
}

// The caller owns the result, null when loading or converting fails. RGBA32 means the bytes lie as
// R, G, B, A in memory on every machine, which the byte offsets in applyMask depend on.
SDL_Surface* decodeRgba(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded || loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}
}  // namespace

// Takes over the surface, which the destructor frees; a null one makes a picture of 0 × 0.
Bitmap::Bitmap(SDL_Surface* surface, bool placeholder)
    : surface_(surface),
      width_(surface ? surface->w : 0),
      height_(surface ? surface->h : 0),
      id_(nextBitmapId++),
      placeholder_(placeholder) {}

Bitmap::Bitmap(SDL_Surface* surface, std::string madeFrom) : Bitmap(surface) { name_ = std::move(madeFrom); }

Bitmap::Bitmap(std::filesystem::path file, std::string name, int width, int height)
    : surface_(nullptr),
      file_(std::move(file)),
      name_(std::move(name)),
      width_(width),
      height_(height),
      id_(nextBitmapId++),
      placeholder_(false) {}

// A background decode that nobody took is waited for and freed here, as surface_ does not own it
// yet. releasePixels then takes this bitmap out of the decoded set, so no dangling pointer stays
// there; what is left in surface_ belongs to a picture without a file.
Bitmap::~Bitmap() {
  if (pending_.valid())
    if (SDL_Surface* decoded = pending_.get()) SDL_FreeSurface(decoded);
  releasePixels();
  if (surface_) SDL_FreeSurface(surface_);
}

// The order matters: a decode already started is waited for and used before a new one is
// considered, and a file still on its way is noted and gives null instead of being decoded too
// early.
SDL_Surface* Bitmap::surface() const {
  if (pending_.valid()) takeDecoded(pending_.get());
  if (arriving()) {
    noteWaitingPicture();
    return nullptr;
  }
  if (undecoded()) takeDecoded(decodeRgba(file_));
  return surface_;
}

bool Bitmap::arriving() const { return undecoded() && stillComing(file_); }

void Bitmap::decodeInBackground() const {
#ifndef __EMSCRIPTEN__  // a page has no threads: the pixels decode when first asked for
  if (!undecoded()) return;
  // The thread gets its own copy of the path and never touches the bitmap or the shared records;
  // those change in takeDecoded, on the thread that asks for the surface.
  pending_ = std::async(std::launch::async, [file = file_] {
    SDL_Surface* decoded = decodeRgba(file);
    SDL_TLSCleanup();  // what SDL kept for this thread (its error text)
    return decoded;
  });
#endif
}

void Bitmap::takeDecoded(SDL_Surface* decoded) const {
  // A picture decoded again after its pixels were released adds to the count but keeps its first
  // position in this list.
  if (std::find(firstUse.begin(), firstUse.end(), name_) == firstUse.end()) firstUse.push_back(name_);
  ++decodes;
  surface_ = decoded;
  // Callers already work with the announced size, so a file of another size is treated like one
  // that failed: announced as 64 × 64 but decoded as 128 × 64, it becomes a 64 × 64 checkerboard.
  if (surface_ && (surface_->w != width_ || surface_->h != height_)) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  if (!surface_) {
    logOnce("ERROR: image could not be decoded: " + name_);
    surface_ = checkerboard(width_, height_);
  }
  if (surface_) decodedFromFiles().insert(this);
}

void Bitmap::releasePixels() const {
  // Pixels made in memory have no file to be decoded from again, so they stay. For the others,
  // surface pointers handed out earlier are invalid after this.
  if (file_.empty() || !surface_) return;
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  decodedFromFiles().erase(this);
}

namespace {
std::map<std::string, ShownSize>& shownSizes() {
  static std::map<std::string, ShownSize> sizes;
  return sizes;
}
}  // namespace

void Bitmap::noteShown(double width, double height) const {
  // The bitmap's own maximum spares the map lookup unless a side has grown.
  if ((width <= shownWidth_ && height <= shownHeight_) || name_.empty()) return;
  shownWidth_ = std::max(shownWidth_, width);
  shownHeight_ = std::max(shownHeight_, height);
  ShownSize& largest = shownSizes()[name_];
  // Each side grows by itself: shown at 100 × 50 and then at 80 × 60, a picture is recorded as 100
  // × 60. Bitmaps of the same name share the entry.
  largest = {std::max(largest.width, width), std::max(largest.height, height)};
}

const std::map<std::string, ShownSize>& largestShown() { return shownSizes(); }

size_t pictureDecodes() { return decodes; }

const std::vector<std::string>& picturesInFirstUse() { return firstUse; }

std::vector<std::string> decodedPictures() {
  std::vector<std::string> names;
  for (const Bitmap* b : decodedFromFiles()) names.push_back(b->name());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
constexpr uint32_t kLargestSide = 1u << 14;  // larger than any picture a phone could hold

uint32_t bigEndian(const unsigned char* at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | at[i];
  return v;
}

bool sensible(uint32_t w, uint32_t h, PictureSize& size) {
  // Checked while still unsigned, so the conversion to int cannot overflow; a side of 16384
  // passes, 16385 does not.
  if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) return false;
  size = {int(w), int(h)};
  return true;
}

// A JPEG's segments up to its frame header, which holds the height and the width.
bool readJpegSize(std::ifstream& in, PictureSize& size) {
  unsigned char segment[9];
  while (in.read(reinterpret_cast<char*>(segment), 4) && segment[0] == 0xFF) {
    const int marker = segment[1];
    const uint32_t length = bigEndian(segment + 2, 2);
    // These markers are the frame headers; C4, C8 and CC lie in the same range but mean other
    // things, so they are skipped like any other segment.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (!in.read(reinterpret_cast<char*>(segment + 4), 5)) return false;
      // After the length come one byte of sample precision, then the height and only then the
      // width.
      return sensible(bigEndian(segment + 7, 2), bigEndian(segment + 5, 2), size);
    }
    // The length includes its own two bytes, which are already read: a segment of length 16 has 14
    // left to skip. Below 2 the seek would go backwards.
    if (length < 2 || !in.seekg(std::streamoff(length - 2), std::ios::cur)) return false;
  }
  return false;
}
}  // namespace

bool readPictureSize(const std::filesystem::path& file, PictureSize& size) {
  // A PNG's signature, then the IHDR chunk: length, type, width, height (big-endian).
  unsigned char header[24];
  std::ifstream in(file, std::ios::binary);
  // Two bytes are enough to know a JPEG, and leave the stream at its first segment, where
  // readJpegSize starts.
  if (!in.read(reinterpret_cast<char*>(header), 2)) return false;
  if (header[0] == 0xFF && header[1] == 0xD8) return readJpegSize(in, size);
  if (!in.read(reinterpret_cast<char*>(header + 2), sizeof header - 2)) return false;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature, kSignature + 8, header) || !std::equal(header + 12, header + 16, "IHDR")) return false;
  return sensible(bigEndian(header + 16, 4), bigEndian(header + 20, 4), size);
}

SDL_Surface* checkerboard(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  // Squares of 16 pixels: (0, 0) is black and (20, 5) magenta, as 1 + 0 is odd. Rows are stepped
  // by the pitch, which may exceed the width.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px[y * (s->pitch / 4) + x] = ((x / 16 + y / 16) % 2) ? magenta : black;
  return s;
}

}  // namespace engine

namespace engine {

// Copies the source rectangle and scales its alpha by the mask's brightness and alpha, leaving the
// colours alone. The rectangle must lie within the image, and both surfaces must have four bytes
// per pixel in RGBA order.
std::shared_ptr<const Bitmap> applyMask(const Bitmap& image, const SourceRect& source, const Bitmap& mask, double width,
                                        double height, double maskScaleX, double maskScaleY, double maskX,
                                        double maskY) {
  int w = std::max(1, source.w), h = std::max(1, source.h);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  // Without the pixels of both, the result is the new surface as created, fully transparent.
  if (!out || !image.surface() || !mask.surface()) return std::make_shared<Bitmap>(out, image.name());
  const SDL_Surface* src = image.surface();
  const SDL_Surface* msk = mask.surface();
  // Local coordinates of a pixel centre, with the object's centre at 0; the
  // mask's column under each of the picture's columns (-1: outside it).
  double unitX = width / w, unitY = height / h;
  double maskW = width * maskScaleX, maskH = height * maskScaleY;
  // Worked out once, since the columns are the same for every row.
  std::vector<int> maskColumn(size_t(w), -1);
  for (int px = 0; px < w; ++px) {
    double lx = (px + 0.5) * unitX - width / 2 - maskX;
    // With width 100, w 50, an unscaled, centred mask and 250 mask columns, px 0 lies at -49,
    // which gives 0.01 × 250 = 2.5 and so column 2. Rounding down, not towards zero, keeps -0.5
    // outside the mask instead of in column 0.
    int mx = int(std::floor((lx / maskW + 0.5) * msk->w));
    if (mx >= 0 && mx < msk->w) maskColumn[size_t(px)] = mx;
  }
  for (int py = 0; py < h; ++py) {
    const auto* srow = static_cast<const Uint8*>(src->pixels) + (source.y + py) * src->pitch + source.x * 4;
    auto* orow = static_cast<Uint8*>(out->pixels) + py * out->pitch;
    std::memcpy(orow, srow, size_t(w) * 4);
    double ly = (py + 0.5) * unitY - height / 2 - maskY;
    int my = int(std::floor((ly / maskH + 0.5) * msk->h));
    const Uint8* mrow = my >= 0 && my < msk->h ? static_cast<const Uint8*>(msk->pixels) + my * msk->pitch : nullptr;
    for (int px = 0; px < w; ++px) {
      int mx = maskColumn[size_t(px)];
      // Stays 0 beyond the mask's edges, so the picture vanishes there.
      double coverage = 0;
      if (mrow && mx >= 0) {
        const Uint8* m = mrow + mx * 4;
        // The weights add up to 1, so opaque white keeps the alpha whole; opaque grey 128 turns an
        // alpha of 200 into 100.
        coverage = (0.299 * m[0] + 0.587 * m[1] + 0.114 * m[2]) / 255.0 * (m[3] / 255.0);
      }
      orow[px * 4 + 3] = Uint8(srow[px * 4 + 3] * coverage + 0.5);  // rounded half up, never negative
    }
  }
  return std::make_shared<Bitmap>(out, image.name());
}

}  // namespace engine
