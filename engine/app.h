#pragma once
// The application runner: options, the window or the headless driver, the
// frame loop, scripts, screenshots and dumps. The game plugs in through hooks.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/storage.h"

namespace engine {

struct AppOptions {
  std::string dataDir;  // empty: the platform's per-user directory
  std::string assetDir;  // empty: found beside the program
  bool headless = false;
  long long frames = -1;  // -1: until the window closes
  uint64_t seed = 0;
  bool seeded = false;
  std::string scriptFile;
  std::string screenshotFile;
  std::string dumpFile;
  std::string soundWavFile;  // --sound-wav: headless, the mix written as WAV
  bool autopilot = false;
  std::string benchScene;
  bool benchInWindow = false;  // --window: the bench draws in a window
  int viewWidth = 0, viewHeight = 0;  // --size WxH; 0: the scene's own
  bool help = false, version = false;
};

struct OptionParse {
  AppOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

OptionParse parseOptions(const std::vector<std::string>& args);
std::string usageText(const std::string& program);

struct GameHooks {
  std::string name = "game";
  std::string version = "0";
  // The folder name of the app's per-user data and of its installed assets
  // (<prefix>/share/<dirName>).
  std::string dirName = "game";
  // Where an installed build keeps its assets (empty: only beside the program).
  std::string installedAssetDir;
  // The environment variable that may name the asset directory (empty: none).
  std::string assetDirVariable;
  // Builds the game into the runtime's stage. Called once, before the first frame.
  std::function<void(const AppOptions&)> start;
  // Game state for the dump (merged with the list of visible named objects).
  std::function<nlohmann::json()> dumpState;
  // Runs a benchmark scene (headless unless it draws on screen); returns the
  // exit status (2: unknown scene).
  std::function<int(const std::string& scene, const AppOptions&)> bench;
  // Lets go of the game, while the engine still runs (after the exit event).
  std::function<void()> stop;
  // Called each frame before input when --autopilot is given.
  std::function<void()> autopilot;
  // The window lost the input focus: the player has looked away.
  std::function<void()> focusLost;
  // The app is going to the background, where the system may end it
  // without another word (Android): whatever must not be lost is saved now.
  std::function<void()> enterBackground;
};

// Parses the command line and runs the game; returns the process exit status.
int runApp(int argc, char** argv, const GameHooks& hooks);

// Every shown display object that has a name, with its content bounds and
// effective opacity (a text also with the box its letters cover), front-most last.
nlohmann::json dumpNamedObjects();

// The front-most shown object with that name and a non-empty box, or nullptr.
std::shared_ptr<DisplayObject> findNamed(const std::string& name);

// Draws the stage into the offscreen picture (software renderer), 1080 × 1920
// unless another size was set.
bool drawOffscreen();

// The offscreen picture's size in pixels; the content is drawn to fit,
// centred. Drops the picture made so far.
void setOffscreenSize(int width, int height);

// Writes the current picture of the stage as a PNG (1080 × 1920 content).
bool saveScreenshot(const std::string& file);

// Milliseconds since the process started.
double msSinceStart();

// What a benchmark's frames cost to draw, and, where a display paces them (a
// browser's animation frames), the time from each frame to the next.
struct BenchTimes {
  int width = 0, height = 0;  // the picture drawn, in pixels
  std::vector<double> drawMs;
  std::vector<double> frameMs;  // empty where nothing paces the frames
  std::vector<FrameCounts> counts;  // what each frame asked of the renderer
};

// Runs `frames` frames of a benchmark: `step(i)` does frame i's work, then the
// frame is drawn as the platform shows it (headless: on the offscreen
// picture at its size, one frame after another; in a window or a browser:
// on screen at its size, as the display paces the frames); `done` gets the
// times. In a browser it never returns.
void runBenchFrames(int frames, std::function<void(int frame)> step, std::function<void(const BenchTimes&)> done);
// Whether a benchmark's frames are drawn on screen (a window, a page) at its
// size, rather than offscreen at sizes of the benchmark's choosing.
bool benchDrawsOnScreen();

// What the memory allocator has handed out and not had back, in MiB (a
// window's graphics driver allocates there too).
double heapInUseMiB();

// The time this thread has worked, in ms, so that other work on a busy
// machine does not count; where the platform cannot tell (a browser), the time passed.
double threadCpuMs();

}  // namespace engine
