#include "engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/sdl_renderer.h"
#include "engine/storage.h"

namespace engine {

namespace {

constexpr const char* kCabinet = "window";
constexpr int kSmallestSide = 200;
constexpr int kLargestSide = 16384;

// Accepts only whole numbers from 200 to 16384 and leaves `out` alone otherwise. The range is
// checked before narrowing to int, so a huge number is refused rather than cut to a plausible one.
bool readSide(const Storage& store, const char* key, int& out) {
  auto value = store.get(kCabinet, key);
  if (!value || !value->is_number_integer()) return false;
  auto side = value->get<long long>();
  if (side < kSmallestSide || side > kLargestSide) return false;
  out = int(side);
  return true;
}

// Fits the remembered size (or, without one, 90% of the display's width or
// 85% of its height at the content's shape) into the display's usable area.
void fitToDisplay(int& width, int& height, int contentWidth, int contentHeight) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    if (width == 0) {
      width = contentWidth / 2;
      height = contentHeight / 2;
    }
    return;
  }
  if (width == 0) {
    double scale = std::min(0.9 * usable.w / contentWidth, 0.85 * usable.h / contentHeight);
    width = int(contentWidth * scale);
    height = int(contentHeight * scale);
  }
  width = std::clamp(width, kSmallestSide, std::max(kSmallestSide, usable.w));
  height = std::clamp(height, kSmallestSide, std::max(kSmallestSide, usable.h));
}

#ifndef __EMSCRIPTEN__
// The index of SDL's render driver of that name, -1 (any) without one.
int renderDriverIndex(const char* name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}
#endif

}  // namespace

WindowSettings loadWindowSettings(const std::filesystem::path& dataDir) {
  Storage store(dataDir);
  store.createCabinet(kCabinet);
  LoadResult result = store.load(kCabinet);
  // No file is the normal state before the first save, so it is not logged as an error.
  if (result == LoadResult::missing) return {};
  WindowSettings s;
  auto fullscreen = store.get(kCabinet, "fullscreen");
  // One missing or bad value rejects the whole set. The checks stop at the first failure, and
  // `fullscreen` is known to hold a boolean before it is read below.
  bool sound = result == LoadResult::loaded && readSide(store, "width", s.width) &&
               readSide(store, "height", s.height) && fullscreen && fullscreen->is_boolean();
  if (!sound) {
    log("ERROR: window settings are broken, using the default window: " + store.fileOf(kCabinet).string());
    // `s` may already hold a valid width here, so fresh defaults are returned instead.
    return {};
  }
  s.fullscreen = fullscreen->get<bool>();
  return s;
}

bool saveWindowSettings(const std::filesystem::path& dataDir, const WindowSettings& settings) {
  Storage store(dataDir);
  store.createCabinet(kCabinet);
  store.set(kCabinet, "width", settings.width);
  store.set(kCabinet, "height", settings.height);
  store.set(kCabinet, "fullscreen", settings.fullscreen);
  if (store.save(kCabinet)) return true;
  log("ERROR: window settings could not be saved: " + store.fileOf(kCabinet).string());
  return false;
}

Window::~Window() {
  // Taken down in the reverse order of open(): the wrapper uses sdl_, and sdl_ draws into window_.
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::open(const std::string& title, const WindowSettings& settings, int contentWidth, int contentHeight) {
  windowedWidth_ = settings.width;
  windowedHeight_ = settings.height;
  windowedX_ = windowedY_ = SDL_WINDOWPOS_CENTERED;  // where a window that starts full screen comes back
  fitToDisplay(windowedWidth_, windowedHeight_, contentWidth, contentHeight);
  // The renderer draws in order and clips with scissors, so a depth buffer
  // would never be read: without one, a window's worth of memory is spared
  // (6 MiB at 956 x 1700 with Mesa's llvmpipe, and the GPU's own on a phone).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_,
                             windowedHeight_, flags);
  if (!window_) {
    log(std::string("ERROR: no window: ") + SDL_GetError());
    return false;
  }
#ifdef __EMSCRIPTEN__
  // A page's frames come with the browser's animation frames, which keep to the display.
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
#else
  // The OpenGL ES 2 renderer first, as in a browser: it holds less memory than
  // desktop OpenGL's for the same frames. Where it cannot start, SDL's own order.
  const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  sdl_ = SDL_CreateRenderer(window_, renderDriverIndex("opengles2"), accelerated);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, accelerated);
#endif
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, 0);
  if (!sdl_) {
    log(std::string("ERROR: no renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  bool known = SDL_GetRendererInfo(sdl_, &info) == 0;
  vsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  renderer_ = std::make_unique<SdlRenderer>(sdl_);
  measureRefresh();
  log("Window " + std::to_string(windowedWidth_) + " x " + std::to_string(windowedHeight_) +
      (settings.fullscreen ? " (full screen)" : "") + ", renderer " + (known ? info.name : "unknown") +
      (vsync_ ? ", vsync" : ", no vsync") + ", " + std::to_string(int(1000 / framePeriodMs_ + 0.5)) +
      " frames a second");
  return true;
}

void Window::present() { SDL_RenderPresent(sdl_); }

void Window::drawingSize(int& width, int& height) const {
  if (!sdl_ || SDL_GetRendererOutputSize(sdl_, &width, &height) != 0) width = height = 0;
}

ScreenFit Window::fit() const {
  int width = 0, height = 0;
  drawingSize(width, height);
  return fitScreen(width, height);
}

Vec2 Window::toContent(double x, double y) const {
  int pixelsWide = 0, pixelsHigh = 0, pointsWide = 0, pointsHigh = 0;
  drawingSize(pixelsWide, pixelsHigh);
  if (window_) SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
  const double perPoint = pointsWide > 0 ? double(pixelsWide) / pointsWide : 1;
  return fitScreen(pixelsWide, pixelsHigh).toContent(x * perPoint, y * perPoint);
}

void Window::toggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    coverDisplay();
  }
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log(std::string("ERROR: full screen could not be toggled: ") + SDL_GetError());
    full = true;  // back to the window it was
  }
  // Back in a window, it gets the size and place it had (not every window
  // manager restores them, and without one nobody does).
  if (full) {
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
}

// Without a window manager (a kiosk, a bare X session) nobody makes a window
// that goes full screen cover the display, yet SDL takes it to be the
// display's size from then on: the picture would be drawn for a screen the
// window is not, shifted and cut, and clicks would miss. So the window is made
// to cover the display first; a window manager then takes it from there.
void Window::coverDisplay() {
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
}

WindowSettings Window::settings() const {
  WindowSettings s{windowedWidth_, windowedHeight_, false};
  if (!window_) return s;
  s.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!s.fullscreen) SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

void Window::measureRefresh() {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  // A 144 Hz display gives about 6.94 ms with vsync. Without vsync, or when SDL reports the rate
  // as 0 for unknown, the period is 1000 / 60, about 16.67 ms.
  framePeriodMs_ = 1000.0 / (vsync_ && known ? mode.refresh_rate : 60);
}

}  // namespace engine
