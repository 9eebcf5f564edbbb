// Creates the game and starts it.
#include "engine/app.h"
#include "modules/game.h"

#ifndef KZ_AD_SDK_KEY
#define KZ_AD_SDK_KEY ""
#endif
#ifndef KZ_WEB_ADDRESS
#define KZ_WEB_ADDRESS ""
#endif
#ifndef KZ_VERSION
#define KZ_VERSION "0"
#endif

int main(int argc, char** argv) {
  std::unique_ptr<kz::Game> game;
  engine::GameHooks hooks;
  hooks.name = "Korvel Zamra";
  hooks.version = KZ_VERSION;
  hooks.start = [&game](const engine::AppOptions& options) {
    game = std::make_unique<kz::Game>(kz::GameSettings{options.dataDir, KZ_AD_SDK_KEY, KZ_WEB_ADDRESS, options.headless});
    game->startGame();
  };
  hooks.dumpState = [&game] { return game ? game->dumpState() : nlohmann::json::object(); };
  hooks.stop = [&game] { game.reset(); };
  return engine::runApp(argc, argv, hooks);
}
