// The app's lifecycle, sent by the script as the window or the system would:
// losing the focus pauses a fight as the pause button does, and going to the
// background saves at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include "scenario/scenario.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class LifecycleRun : public ::testing::Test {
 protected:
  LifecycleRun() {
    dir = newTempDir("kz-lifecycle");
  }
  ~LifecycleRun() override { fs::remove_all(dir); }

  // Runs the game headless with the script; returns its log.
  std::string play(const std::string& script, int frames) {
    std::ofstream(dir / "play.script") << script;
    std::string cmd = std::string("'") + KZ_GAME_BINARY + "' --headless --seed 7 --frames " + std::to_string(frames) +
                      " --data-dir '" + (dir / "data").string() + "' --script '" + (dir / "play.script").string() +
                      "' --dump '" + (dir / "dump.json").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return scenario::readText(dir / "log.txt");
  }
  nlohmann::json dump(const std::string& name = "dump.json") const {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in, nullptr, false);
  }

  fs::path dir;
};

// A new player into the first wave's fight, which is on by frame 400.
const std::string kIntoAFight =
    "30 tap playButton\n"
    "66 text Ayşe\n"
    "67 key return\n"
    "90 tap continueButton\n"
    "130 tap platform1\n"
    "170 tap wave1\n";

size_t savesIn(const std::string& log) {
  size_t count = 0;
  for (size_t at = log.find("Database saved!"); at != std::string::npos; at = log.find("Database saved!", at + 1))
    ++count;
  return count;
}

TEST_F(LifecycleRun, LosingTheFocusPausesAFightAsThePauseButtonDoes) {
  struct Case {
    const char* at401;
    const char* stage;
  };
  for (Case c : {Case{"", "fight"}, Case{"401 tap pauseButton\n", "panel"}, Case{"401 app focuslost\n", "panel"}}) {
    play(kIntoAFight + "400 dump " + (dir / "before.json").string() + "\n" + c.at401, 405);
    ASSERT_EQ(dump("before.json")["stage"], "fight") << "the script no longer reaches a fight";
    EXPECT_EQ(dump()["stage"], c.stage) << c.at401;
    EXPECT_FALSE(dump()["over"].get<bool>()) << "a paused fight is still on";
  }
}

TEST_F(LifecycleRun, LosingTheFocusOutsideAFightChangesNothing) {
  play("10 app focuslost\n", 12);
  EXPECT_EQ(dump()["stage"], "mainmenu");
}

TEST_F(LifecycleRun, GoingToTheBackgroundSavesOnceEachTime) {
  play("", 20);  // a new player's save is made
  size_t alone = savesIn(play("", 20));
  ASSERT_EQ(alone, 1u);  // the exit's own save
  // The system says it will go to the background and then that it has: one save.
  EXPECT_EQ(savesIn(play("10 app background\n11 app background\n", 20)), alone + 1);
  EXPECT_EQ(savesIn(play("10 app background\n12 app foreground\n14 app background\n", 20)), alone + 2);
}

}  // namespace
