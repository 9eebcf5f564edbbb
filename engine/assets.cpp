#include "engine/assets.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <unordered_map>

#include "engine/arrivals.h"
#include "engine/log.h"

namespace engine {

namespace {

std::filesystem::path& rootPath() {
  static std::filesystem::path root = std::filesystem::current_path();
  return root;
}

// Small pictures stay known for good; a big one (a background, a sheet of
// paper, a boss) only while something shows it, so the screens a player has
// left do not keep their pictures in memory. Either decodes its pixels only
// when first drawn.
struct CachedBitmap {
  // Null for a big picture, which then lives only as long as someone outside the cache holds it.
  std::shared_ptr<const Bitmap> kept;
  std::weak_ptr<const Bitmap> shown;
};
constexpr size_t kKeptBitmapPixels = 256 * 256;

std::unordered_map<std::string, CachedBitmap>& bitmapCache() {
  static std::unordered_map<std::string, CachedBitmap> cache;
  return cache;
}

std::map<int, TTF_Font*>& fontCache() {
  static std::map<int, TTF_Font*> cache;
  return cache;
}

std::shared_ptr<const Bitmap> placeholderBitmap() { return std::make_shared<Bitmap>(checkerboard(64, 64), true); }

bool ttfReady() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() == 0) return true;
  logOnce(std::string("ERROR: font system could not start: ") + TTF_GetError());
  return false;
}

}  // namespace

void setAssetRoot(const std::filesystem::path& root) { rootPath() = root; }

bool holdsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir / "images", ec);
}

std::filesystem::path findAssetRoot(const std::filesystem::path& executable, const std::string& appDirName,
                                    const std::filesystem::path& installedDir) {
  std::error_code ec;
  // Resolving symlinks first lets a program started through a link find the assets beside its real
  // file.
  auto dir = std::filesystem::canonical(executable, ec).parent_path();
  if (ec) dir = std::filesystem::absolute(executable).parent_path();
  // The first match wins. An empty path is skipped because it would test "images" in the current
  // directory.
  for (const auto& candidate : {dir / "assets", dir / ".." / "share" / appDirName, installedDir}) {
    if (!candidate.empty() && holdsAssets(candidate)) return candidate;
  }
  return std::filesystem::current_path();
}

const std::filesystem::path& assetRoot() { return rootPath(); }

std::filesystem::path assetPath(const std::string& relative) { return rootPath() / relative; }

std::shared_ptr<const Bitmap> loadBitmap(const std::string& relative) {
  auto& cache = bitmapCache();
  if (auto it = cache.find(relative); it != cache.end())
    if (auto bitmap = it->second.shown.lock()) return bitmap;
  // Only the size is read now (from the file's header, or the page's list of
  // what it streams): the pixels wait until something draws them.
  std::shared_ptr<const Bitmap> bitmap;
  PictureSize size;
  auto file = assetPath(relative);
  if (listedPictureSize(relative, size.width, size.height) || readPictureSize(file, size)) {
    bitmap = std::make_shared<Bitmap>(file, relative, size.width, size.height);
  } else {
    logOnce("ERROR: image could not be loaded: " + relative);
    bitmap = placeholderBitmap();
  }
  bool small = size_t(bitmap->width()) * size_t(bitmap->height()) <= kKeptBitmapPixels;
  cache[relative] = CachedBitmap{small ? bitmap : nullptr, bitmap};
  return bitmap;
}

TTF_Font* font(int pixelSize) {
  pixelSize = std::max(1, pixelSize);
  auto& cache = fontCache();
  if (auto it = cache.find(pixelSize); it != cache.end()) return it->second;
  TTF_Font* f = nullptr;
  if (ttfReady()) {
    f = TTF_OpenFont(assetPath("font.ttf").c_str(), pixelSize);
    if (!f) {
      logOnce("ERROR: font could not be loaded: font.ttf");
      f = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", pixelSize);
    }
  }
  // A null is cached as well, so callers must expect one, and that size is not retried.
  cache.emplace(pixelSize, f);
  return f;
}

// Font pointers handed out earlier dangle after this, while bitmaps still held elsewhere live on.
void releaseAssets() {
  bitmapCache().clear();
  for (auto& [size, f] : fontCache())
    if (f) TTF_CloseFont(f);
  fontCache().clear();
}

}  // namespace engine
