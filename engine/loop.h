#pragma once
// The game's life: its window (or, on a page, its canvas) and the frame
// loop that feeds it input (the player's, a script's, the autopilot's), steps
// the engine and draws, until the run is over and the game is let go.

#include "engine/app.h"
#include "engine/options.h"

namespace engine {

// INT, TERM and HUP (a terminal's Ctrl+C, a system shutting down, a closed
// terminal) end the game through its exit, with the exit save, as closing
// the window does.
void catchEndSignals();

// Runs the game (or a benchmark) as the options ask; returns the exit
// status. On a page it returns only when the game cannot start: its frames
// never return here.
int runGame(const AppOptions& options, const GameHooks& hooks);

}  // namespace engine
