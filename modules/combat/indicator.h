#pragma once

namespace kz {

struct Game;

// The number that jumps out of a fighter when it is hit: it pops up from
// (x, y), falls back, fades over its last 160 ms and is gone after 640 ms.
// A crit shows in the larger red digits. `value` is a whole number of damage.
void indicator(Game& game, double value, double x, double y, bool crit);

}  // namespace kz
