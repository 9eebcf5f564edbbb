// A long run of the real game: the autopilot plays while random taps, drags,
// tilt samples and escapes rain on it, across the menus, the hub, the market
// and the fights. The run may quit through the menu's quit button; it is then
// started again on the same save until all frames have run.
//
// KZ_SOAK_FRAMES sets the length (50000 by default); a long soak is
//   KZ_SOAK_FRAMES=1000000 build-asan/tests/kz_scenario_tests --gtest_filter='Soak*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "modules/core/data.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;

namespace {

long long soakFrames() {
  const char* v = std::getenv("KZ_SOAK_FRAMES");
  long long n = v ? std::atoll(v) : 0;
  return n > 0 ? n : 50000;
}

const std::set<std::string> kStages{"mainmenu",  "panel",     "paneltoprofile", "paneltoreward",  "paneltomarket",
                                    "paneltosettings", "paneltostorage", "wavespawn", "bossspawn", "fight",
                                    "adshow",    "die",       "afterdie",       "levelpass",      "movecenter",
                                    "gotonext"};

constexpr long long kDumpEvery = 1000;

// One round's input: something random every second or so (scenario.h),
// and a dump of the state every kDumpEvery frames.
std::string chaos(std::mt19937& random, long long frames, const fs::path& dumps) {
  std::ostringstream script;
  script << scenario::randomInput(random, frames);
  for (long long f = kDumpEvery; f <= frames; f += kDumpEvery) script << f << " dump " << (dumps / (std::to_string(f) + ".json")).string() << "\n";
  return script.str();
}

}  // namespace

TEST(Soak, TheAutopilotUnderRandomInputKeepsTheGameSound) {
  const fs::path dir = scenario::tempDir("kz-soak");
  fs::remove_all(dir);
  fs::create_directories(dir / "save");
  std::mt19937 random(20261223);
  const long long total = soakFrames();
  constexpr long long kRound = 25000;
  long long played = 0;
  std::set<std::string> stagesSeen;
  for (int round = 1; played < total; ++round) {
    const long long frames = std::min(kRound, total - played);
    const fs::path dumps = dir / ("round" + std::to_string(round));
    fs::create_directories(dumps);
    std::ofstream(dir / "chaos.script") << chaos(random, frames, dumps);
    const fs::path log = dir / ("round" + std::to_string(round) + ".log");
    std::string cmd = std::string("'") + KZ_GAME_BINARY + "' --headless --autopilot --seed " + std::to_string(round) +
                      " --frames " + std::to_string(frames) + " --data-dir '" + (dir / "save").string() +
                      "' --script '" + (dir / "chaos.script").string() + "' > '" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "round " << round << ", see " << log;
    const std::string output = scenario::readText(log);
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << log;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(output.find("no step"), std::string::npos) << log;  // every change of stage was a step of the machine
    // How far the round got: a random tap may have found the quit button.
    long long reached = 0;
    for (long long f = kDumpEvery; f <= frames; f += kDumpEvery) {
      const fs::path file = dumps / (std::to_string(f) + ".json");
      if (!fs::exists(file)) break;
      auto dump = nlohmann::json::parse(scenario::readText(file), nullptr, false);
      ASSERT_TRUE(dump.is_object()) << file;
      const std::string stage = dump.value("stage", "");
      EXPECT_TRUE(kStages.contains(stage)) << stage << " in " << file;
      stagesSeen.insert(stage);
      reached = f;
    }
    played += std::max(reached, kDumpEvery / 2);
    if (HasFailure()) break;
  }
  auto stored = nlohmann::json::parse(scenario::readText(dir / "save" / "database.txt"), nullptr, false);
  ASSERT_TRUE(stored.is_object());
  std::vector<std::string> problems;
  kz::fromJson(stored["data"], &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(stagesSeen.contains("fight")) << "the run got into a fight";
  if (!HasFailure() && !std::getenv("KZ_SOAK_KEEP")) fs::remove_all(dir);
}
