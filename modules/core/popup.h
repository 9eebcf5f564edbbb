#pragma once
#include <string>

namespace kz {
struct Game;
// A notice near the bottom of the screen that fades out by itself; it takes no taps.
void popup(Game& game, const std::string& text, double fontSize, int ticks);
}  // namespace kz
