// Creates the game and starts it.
#include <unistd.h>

#include <filesystem>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "modules/core/game.h"
#include "modules/drivers/autopilot.h"
#include "modules/drivers/bench.h"

#ifndef KZ_AD_SDK_KEY
#define KZ_AD_SDK_KEY ""
#endif
#ifndef KZ_WEB_ADDRESS
#define KZ_WEB_ADDRESS ""
#endif
#ifndef KZ_VERSION
#define KZ_VERSION "0"
#endif
#ifndef KZ_INSTALL_ASSET_DIR
#define KZ_INSTALL_ASSET_DIR ""
#endif

int main(int argc, char** argv) {
  // Kept beyond main's own time: in a browser the game's frames go on after main has given the page back.
  static std::unique_ptr<kz::Game> game;
  // Static like the game, which also lets the lambdas below use both without capturing them.
  static engine::GameHooks hooks;
  hooks.name = "Korvel Zamra";
  hooks.version = KZ_VERSION;
  hooks.dirName = "korvel-zamra";
  hooks.saveFile = "database.txt";
  hooks.installedAssetDir = KZ_INSTALL_ASSET_DIR;
  hooks.assetDirVariable = "KORVEL_ZAMRA_ASSETS";
  hooks.start = [](const engine::AppOptions& options) {
    std::string dataDir = engine::dataDirOrDefault(options.dataDir, hooks.dirName).string();
    game = std::make_unique<kz::Game>(kz::GameSettings{dataDir, KZ_AD_SDK_KEY, KZ_WEB_ADDRESS, options.headlessGame});
    game->startGame();
  };
  // Before the game starts and after it stops, the state is an empty object.
  hooks.dumpState = [] { return game ? game->dumpState() : nlohmann::json::object(); };
  hooks.bench = [](const std::string& scene, const engine::AppOptions& options) {
    engine::setLogFile(stderr);
    // A benchmark never touches the player's own save.
    std::string dir = options.dataDir.empty()
                          ? (std::filesystem::temp_directory_path() / ("korvel-zamra-bench-" + std::to_string(getpid()))).string()
                          : options.dataDir;
    // Headless whatever the options say, unlike a normal start. The process id in the temporary
    // folder's name keeps two benchmarks running at once apart.
    game = std::make_unique<kz::Game>(kz::GameSettings{dir, KZ_AD_SDK_KEY, KZ_WEB_ADDRESS, true});
    game->startGame();
    kz::BenchOptions bench;
    if (options.frames > 0) bench.frames = int(options.frames);
    // The height counts only together with a positive width; otherwise the size stays as
    // BenchOptions has it.
    if (options.viewWidth > 0) {
      bench.width = options.viewWidth;
      bench.height = options.viewHeight;
      bench.sizeGiven = true;
    }
    bench.screenshotFile = options.screenshotFile;
    // The callback holds its own copies of the path and the flag. It destroys the game before
    // deleting its folder, and a folder named in the options is kept.
    return kz::runBench(*game, scene, bench, [dir, ownDir = options.dataDir.empty()] {
      game.reset();
      if (ownDir) std::filesystem::remove_all(dir);
    });
  };
  hooks.focusLost = [] {
    if (game) game->pause();
  };
  hooks.enterBackground = [] {
    if (game) game->enterBackground();
  };
  static std::unique_ptr<kz::Autopilot> autopilot;
  hooks.autopilot = [] {
    if (!game) return;
    // Made at the first step, because it is built on a game that must already exist.
    if (!autopilot) autopilot = std::make_unique<kz::Autopilot>(*game);
    autopilot->step();
  };
  hooks.stop = [] {
    // The autopilot was given a reference to the game, so it goes first.
    autopilot.reset();
    game.reset();
  };
  return engine::runApp(argc, argv, hooks);
}
