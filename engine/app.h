#pragma once
// The application: the game plugs into the engine through hooks, and runApp
// reads the command line, opens the platform's libraries and runs the game.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"
#include "engine/options.h"
#include "engine/runtime.h"

namespace engine {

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
  // The file in the data directory that holds the player's save: a recording
  // carries it as the run found it (empty: nothing is carried).
  std::string saveFile;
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

// What the screen shows around the letterboxed content and behind it.
constexpr Color kClearColor{0.05f, 0.04f, 0.1f, 1};

}  // namespace engine
