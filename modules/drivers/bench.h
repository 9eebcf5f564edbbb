#pragma once
// Headless benchmarks of start-up and of the heaviest moments of a fight:
// prints JSON lines of time and memory figures.

#include <functional>
#include <string>

namespace kz {

struct Game;

struct BenchOptions {
  int frames = 600;
  int width = 1080, height = 1920;  // a phone's screen
  bool sizeGiven = false;
  std::string screenshotFile;  // the last frame, drawn at the last size
};

// "startup": the time from the process's start to the first title-screen
// frame drawn, and the memory held then. A scene ("wave", "spells") is
// played for `frames` frames at the size given, or at a phone's size and then
// a desktop window's (in a browser: on the page, with its frame rate). 2 for
// an unknown scene. `finished` runs once the figures are printed: at once
// where the frames run one after another, frames later in a browser.
int runBench(Game& game, const std::string& scene, const BenchOptions& options,
             std::function<void()> finished = nullptr);

}  // namespace kz
