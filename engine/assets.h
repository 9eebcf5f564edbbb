#pragma once
// Finds and loads the game's asset files: images, sheets and the font.
// A missing or unreadable file is logged once and replaced by a visible
// placeholder, never a crash.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/bitmap.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The asset root: set explicitly, else found beside the binary (build tree:
// <dir>/assets; installed: <dir>/../share/<appDirName>, or the installed
// directory named), else the current directory.
void setAssetRoot(const std::filesystem::path& root);
std::filesystem::path findAssetRoot(const std::filesystem::path& executable, const std::string& appDirName,
                                    const std::filesystem::path& installedDir);
// Whether the directory holds the game's pictures.
bool holdsAssets(const std::filesystem::path& dir);
const std::filesystem::path& assetRoot();
std::filesystem::path assetPath(const std::string& relative);

// Cached for the whole run; the same path gives the same bitmap.
std::shared_ptr<const Bitmap> loadBitmap(const std::string& relative);

// The game's font "font.ttf" at a pixel size, or nullptr when no font could
// be opened (logged once; texts then measure by an estimate and draw nothing).
TTF_Font* font(int pixelSize);

// Frees every cached bitmap and font (at shutdown and between tests).
void releaseAssets();

}  // namespace engine
