#pragma once
// Headless benchmarks of the heaviest moments of a fight: prints one JSON
// line of frame-time and memory figures.

#include <string>

namespace kz {

struct Game;

// Plays the scene for `frames` frames on the started game; 2 for an unknown
// scene. With a file named, the last frame is kept there as a PNG, drawn at
// the bench's window size.
int runBench(Game& game, const std::string& scene, int frames, const std::string& screenshotFile = "");

}  // namespace kz
