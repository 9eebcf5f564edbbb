#pragma once
// Headless benchmarks of the heaviest moments of a fight: prints one JSON
// line of frame-time and memory figures.

#include <string>

namespace kz {

struct Game;

// Plays the scene for `frames` frames on the started game; 2 for an unknown scene.
int runBench(Game& game, const std::string& scene, int frames);

}  // namespace kz
