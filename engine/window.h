#pragma once
// The desktop window: opened at the size and full-screen state it had when
// the game last closed, toggled between a window and the full desktop, and
// the frame period the loop keeps to. The size and state live in a small
// file of their own ("window.txt") beside the save, never in the save itself.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/screen.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlRenderer;

struct WindowSettings {
  int width = 0, height = 0;  // 0: chosen from the display
  bool fullscreen = false;
  bool operator==(const WindowSettings&) const = default;
};

// The remembered settings in `dataDir`; a missing file gives the defaults,
// a broken one is logged and gives the defaults too.
WindowSettings loadWindowSettings(const std::filesystem::path& dataDir);
bool saveWindowSettings(const std::filesystem::path& dataDir, const WindowSettings& settings);

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and its renderer; false (logged) when there is no display.
  bool open(const std::string& title, const WindowSettings& settings, int contentWidth, int contentHeight);
  bool isOpen() const { return window_ != nullptr; }
  SdlRenderer& renderer() { return *renderer_; }
  void present();
  // What the renderer draws on, in pixels.
  void drawingSize(int& width, int& height) const;
  // How the content sits in the window now (screen.h).
  ScreenFit fit() const;
  // The content point under a point of the window, as its events give them
  // (in points, which a high-density display has fewer of than pixels).
  Vec2 toContent(double x, double y) const;

  void toggleFullscreen();
  // The size to remember: the windowed size, also while full screen.
  WindowSettings settings() const;

  // Milliseconds a frame should last: the display's refresh period, or 60 Hz without vsync.
  double framePeriodMs() const { return framePeriodMs_; }
  // Whether presenting waits for the display (as the driver claims).
  bool vsync() const { return vsync_; }
  // Called when the window moves to another display.
  void measureRefresh();

 private:
  void coverDisplay();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  bool vsync_ = false;
  double framePeriodMs_ = 1000.0 / 60;
  int windowedWidth_ = 0, windowedHeight_ = 0;
  int windowedX_ = 0, windowedY_ = 0;
};

}  // namespace engine
