#pragma once
// A started game on the virtual clock, with its save in a fresh directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "engine/app.h"
#include "engine/inspect.h"
#include "engine/assets.h"
#include "engine/services.h"
#include "temp_dir.h"
#include "modules/core/entities.h"
#include "modules/core/game.h"
#include "modules/core/stage.h"
#include "modules/panels/panel.h"
#include "modules/combat/items.h"
#include "modules/combat/player.h"
#include "modules/combat/skills.h"

namespace kz {
// Test messages name a stage as the log does.
inline void PrintTo(Stage stage, std::ostream* out) { *out << stageName(stage); }
}  // namespace kz

using kz::Stage;

struct GameFixture : ::testing::Test {
  // Most tests play past the title screen; those about it keep it.
  bool keepTitleScreen = false;
  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<kz::Game> game;

  void SetUp() override {
    // Tests of the same name in other suites (and other checkouts) run at the same time.
    dir = newTempDir("kz-game");
    engine::setAssetRoot(KZ_ASSET_DIR);
    rt = std::make_unique<engine::Runtime>(1);
    rt->useVirtualClock(true);
    rt->audio().open(true);
    game = std::make_unique<kz::Game>(kz::GameSettings{dir.string(), "test-key", "https://example.com", true});
    ::testing::internal::CaptureStdout();
    game->startGame();
    if (!keepTitleScreen) {
      // A stage that shows neither the title screen nor the hub (no attempt runs).
      putStage(Stage::wavespawn);
      frames(1);
    }
    ::testing::internal::GetCapturedStdout();
  }
  // Puts the game in a stage the way play reaches it: along the machine's
  // shortest path of steps, each taken by the game, with no frame between.
  void putStage(Stage to) {
    std::map<Stage, Stage> cameFrom;
    std::deque<Stage> open{game->stage()};
    while (!open.empty() && !cameFrom.contains(to)) {
      const Stage at = open.front();
      open.pop_front();
      for (size_t i = 0; i < kz::kStageCount; ++i) {
        const Stage next = Stage(i);
        if (next == game->stage() || cameFrom.contains(next) || !kz::stageStepAllowed(at, next)) continue;
        cameFrom[next] = at;
        open.push_back(next);
      }
    }
    std::vector<Stage> path;
    for (Stage s = to; s != game->stage(); s = cameFrom.at(s)) path.insert(path.begin(), s);
    for (Stage s : path) ASSERT_TRUE(game->setStage(s));
  }
  void TearDown() override {
    game.reset();
    rt.reset();
    engine::releaseAssets();
    std::filesystem::remove_all(dir);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      rt->advanceClock(engine::kFrameMs);
      rt->startFrame();
      rt->step();
      rt->ads().update(rt->now());
      rt->flush();
    }
  }
  // Steps until `done` holds; returns the milliseconds it took (or -1).
  double msUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    double start = rt->now();
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return rt->now() - start;
      frames(1);
    }
    return -1;
  }
  bool shown(const std::string& name) { return engine::findNamed(name) != nullptr; }
  static engine::Vec2 centre(const engine::DisplayObject& object) { return object.contentBounds().centre(); }
  // A player's tap on the front-most shown object of that name: the finger
  // goes down and up. False when nothing of that name shows.
  bool tapNamed(const std::string& name) {
    auto object = engine::findNamed(name);
    if (!object) return false;
    auto at = centre(*object);
    rt->dispatchTouch({engine::TouchPhase::began, 0, at.x, at.y, at.x, at.y});
    rt->dispatchTouch({engine::TouchPhase::ended, 0, at.x, at.y, at.x, at.y});
    return true;
  }
  kz::Entities& world() { return static_cast<kz::Entities&>(*game->entities); }
  kz::Player& player() { return *world().player; }
  // Keeps a picture of the screen for a look when KZ_SHOTS_DIR names a directory.
  static void keepShot(const std::string& file) {
    if (const char* dir = std::getenv("KZ_SHOTS_DIR")) engine::saveScreenshot(std::string(dir) + "/" + file);
  }
};

// A pair of sheets, one for characters and one for shootballs, built into a
// group of their own as an owner builds them, and updated every frame.
template <class Sheet>
class SheetPairFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    owner = engine::newGroup(*world().group);
    characters = newSheet(*owner, kz::ItemKind::Character);
    shootballs = newSheet(*owner, kz::ItemKind::Shootball);
    rt->addFrameListener([this](double ms) {
      if (!characters) return;
      characters->update(ms);
      shootballs->update(ms);
    });
  }
  void TearDown() override {
    characters.reset();
    shootballs.reset();
    GameFixture::TearDown();
  }
  // A sheet of that kind, built into `parent` as an owner builds it.
  std::unique_ptr<Sheet> newSheet(engine::Group& parent, kz::ItemKind kind) {
    if constexpr (std::is_constructible_v<Sheet, engine::Group&, kz::Game&, kz::ItemKind>)
      return std::make_unique<Sheet>(parent, *game, kind);
    else
      return std::make_unique<Sheet>(parent, world(), *game, kind);
  }
  // Taps the centre of the front-most shown object of that name.
  void tap(const std::string& name) { ASSERT_TRUE(tapNamed(name)) << name << " is not on screen"; }

  std::shared_ptr<engine::Group> owner;
  std::unique_ptr<Sheet> characters;
  std::unique_ptr<Sheet> shootballs;
};

// A named player on the shown hub, which updates its sheets every frame as in play.
class ShownHubFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    game->data.playerName = "Tester";  // no name field over the hub
    putStage(Stage::panel);
    frames(20);
  }
  kz::Panel& hub() { return *world().panel; }
  kz::SkillRecord& skill(int id) { return player().skillSet->skill(id); }
  // Taps the front-most shown object of that name; a failure when none shows.
  bool tap(const std::string& name) {
    bool found = tapNamed(name);
    if (!found) ADD_FAILURE() << "nothing shown named " << name;
    return found;
  }
};
