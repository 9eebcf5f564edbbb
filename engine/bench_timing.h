#pragma once
// Timing a benchmark: what its frames cost to draw and how the display paces
// them, the time since the start, this thread's working time and the heap.

#include <functional>
#include <vector>

#include "engine/renderer.h"

namespace engine {

// Milliseconds since the process started.
double msSinceStart();
// Milliseconds on the system's finest clock, from no given moment.
double performanceMs();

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

// The screen a benchmark draws on (a window, a page's canvas), when it draws
// on screen: how to draw a frame there, the size it draws at, in pixels, and
// what the last frame asked of the renderer.
struct BenchScreen {
  std::function<void()> draw;
  std::function<void(int& width, int& height)> drawingSize;
  std::function<FrameCounts()> counts;
};
// Set once the screen is open, before the benchmark starts.
void setBenchScreen(BenchScreen screen);
// The screen set, or nullptr when the benchmark draws offscreen.
const BenchScreen* benchScreen();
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
