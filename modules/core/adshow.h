#pragma once
#include <string>

namespace kz {
struct Game;
// Waits up to 15 s for a rewarded video of `kind`, then shows it or gives up
// with a notice (clearing the reward tag).
void adshow(Game& game, const std::string& kind);
}  // namespace kz
