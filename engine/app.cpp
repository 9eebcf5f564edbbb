#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>

#include "engine/assets.h"
#include "engine/inspect.h"
#include "engine/log.h"
#include "engine/loop.h"

namespace engine {

namespace {

// The program's own path, also when it was started by name through PATH.
std::filesystem::path programPath(const std::string& argv0) {
  char* base = SDL_GetBasePath();
  if (!base) return argv0;
  std::filesystem::path path = std::filesystem::path(base) / std::filesystem::path(argv0).filename();
  SDL_free(base);
  return path;
}

// The directory the player named (the option, else the environment
// variable), when it holds the game's assets; else the one beside the program.
std::filesystem::path chooseAssetRoot(const AppOptions& o, const GameHooks& hooks, const std::string& argv0) {
  std::string named = o.assetDir;
  const char* env = hooks.assetDirVariable.empty() ? nullptr : std::getenv(hooks.assetDirVariable.c_str());
  if (named.empty() && env) named = env;
  if (!named.empty()) {
    if (holdsAssets(named)) return named;
    log("ERROR: no game assets in " + named + " (it has no images directory); using those beside the program");
  }
  return findAssetRoot(programPath(argv0), hooks.dirName, hooks.installedAssetDir);
}

// Without --seed every start draws its own sequence, so that players do not
// all open the same prizes; the log names it, so that a run can be repeated.
// A bench keeps seed 0: its scene is the same in every run; a replay takes
// the recorded one.
void chooseSeed(AppOptions& o) {
  if (o.seeded || !o.benchScene.empty() || !o.replayFile.empty()) return;
  std::random_device device;
  o.seed = (uint64_t(device()) << 32 | device()) ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  o.seed &= uint64_t(std::numeric_limits<long long>::max());  // what --seed takes back
  log("Random seed " + std::to_string(o.seed) + " (--seed " + std::to_string(o.seed) + " repeats this run)");
}

}  // namespace

int runApp(int argc, char** argv, const GameHooks& hooks) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parseOptions(args);
  std::string program = argc > 0 ? argv[0] : "game";
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), usageText(program).c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", usageText(program).c_str());
    return 0;
  }
  if (parsed.options.version) {
    std::printf("%s %s\n", hooks.name.c_str(), hooks.version.c_str());
    return 0;
  }
  chooseSeed(parsed.options);
  if (parsed.options.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game's own, below, cover more signals
  catchEndSignals();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // On Android the loop goes on pumping events in the background, so that it
  // sees the background events itself (and saves) instead of being frozen
  // first; and the back button comes to the game instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#ifdef __EMSCRIPTEN__
  // A page takes its touches itself (browser.cpp): none comes again as the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);  // the web's paintings are JPEG, on the desktop too with --asset-dir
  setAssetRoot(chooseAssetRoot(parsed.options, hooks, program));
  const int status = runGame(parsed.options, hooks);
#ifndef __EMSCRIPTEN__
  // A page keeps its libraries as long as it is open.
  releaseAssets();
  releaseOffscreen();
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
#endif
  return status;
}

}  // namespace engine
