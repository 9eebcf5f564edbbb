/*
 * Supplies the clocks and the heap figure for benchmarks and, outside a browser, runs their frames
 * on the screen set beforehand or, with none set, on the offscreen picture. Each frame does its
 * step first and is then drawn; the drawing is charged in thread time, while the pace from frame
 * to frame is taken from the wall clock.
 */
#include "engine/bench_timing.h"

#include <SDL.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's runtime has it
#endif

#include <chrono>
#include <ctime>
#include <optional>

#include "engine/inspect.h"

namespace engine {

namespace {

// Set while the program's globals are initialised, so the time the system took to load it is not
// counted.
const auto processStart = std::chrono::steady_clock::now();

std::optional<BenchScreen>& screen() {
  static std::optional<BenchScreen> s;
  return s;
}

}  // namespace

double msSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

double performanceMs() { return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

void setBenchScreen(BenchScreen s) { screen() = std::move(s); }

const BenchScreen* benchScreen() { return screen() ? &*screen() : nullptr; }

bool benchDrawsOnScreen() { return benchScreen() != nullptr; }

double heapInUseMiB() {
#ifdef __EMSCRIPTEN__
  struct mallinfo m = mallinfo();
  return (double(m.uordblks) + double(m.hblkhd)) / 1048576.0;
#elif defined(__SANITIZE_ADDRESS__)
  return double(__sanitizer_get_current_allocated_bytes()) / 1048576.0;  // the sanitizer's own allocator
#else
  struct mallinfo2 m = mallinfo2();
  // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so the sum is
  // needed.
  return (double(m.uordblks) + double(m.hblkhd)) / 1048576.0;
#endif
}

double threadCpuMs() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

#ifndef __EMSCRIPTEN__
// A page's frames come from the browser (browser.cpp); a program's one after another.
void runBenchFrames(int frames, std::function<void(int frame)> step, std::function<void(const BenchTimes&)> done) {
  const BenchScreen* onScreen = benchScreen();
  BenchTimes times;
  if (onScreen) {
    onScreen->drawingSize(times.width, times.height);
  } else {
    offscreenSize(times.width, times.height);
  }
  double lastStart = 0;
  for (int i = 0; i < frames; ++i) {
    if (onScreen) {
      SDL_PumpEvents();  // the window stays alive to the desktop
      double start = performanceMs();
      // The first frame has no predecessor, so 60 frames give 59 intervals but 60 draw times.
      if (i > 0) times.frameMs.push_back(start - lastStart);
      lastStart = start;
    }
    step(i);
    double drawStart = threadCpuMs();
    onScreen ? onScreen->draw() : void(drawOffscreen());
    times.drawMs.push_back(threadCpuMs() - drawStart);
    times.counts.push_back(onScreen ? onScreen->counts() : offscreenCounts());
  }
  // The times are a local here, so done must copy whatever it keeps.
  done(times);
}
#endif

}  // namespace engine
