#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario/scenario.h"

namespace fs = std::filesystem;
using scenario::play;

namespace {

const nlohmann::json& spell(const nlohmann::json& dump, int id) {
  for (const auto& s : dump["spells"])
    if (s["id"] == id) return s;
  static const nlohmann::json none;
  return none;
}

// Reads the save while the game stands still at the frame that dumps into
// `pipe`: the pipe holds one page, less than a dump, so the game waits in
// that write until the test drains it, and no later save (the autosave, the
// exit's) can have touched the file. Null when the game never got there.
nlohmann::json saveWhileHeld(const fs::path& pipe, const fs::path& save) {
  const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  // Given up, the pipe becomes a plain file, so that the game never waits for it.
  auto giveUp = [&] {
    if (fd >= 0) close(fd);
    fs::remove(pipe);
    return nlohmann::json();
  };
  if (fd < 0 || fcntl(fd, F_SETPIPE_SZ, 4096) < 0) return giveUp();
  char byte;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (read(fd, &byte, 1) != 1) {  // the game's first bytes: it is in the write now
    if (std::chrono::steady_clock::now() > deadline) return giveUp();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  nlohmann::json held = scenario::readJson(save);
  fcntl(fd, F_SETFL, 0);  // let the game go on
  size_t dumped = 1;
  char rest[65536];
  for (ssize_t n; (n = read(fd, rest, sizeof rest)) > 0;) dumped += size_t(n);
  close(fd);
  EXPECT_GT(dumped, 4096u + 1) << "a dump that fits the pipe does not hold the game";
  return held;
}

// A save of a player who has named itself, with `edit` applied to its record.
void namedPlayer(const fs::path& dir, const std::function<void(nlohmann::json& data)>& edit) {
  fs::remove_all(dir);
  play(dir, "", 5);
  nlohmann::json save = scenario::readJson(dir / "database.txt");
  ASSERT_TRUE(save.is_object());
  save["data"]["playerName"] = "Deniz";
  edit(save["data"]);
  std::ofstream(dir / "database.txt") << save.dump();
}

// From the title screen through the hub and the map into level 1's first wave.
const std::string kIntoWave1 =
    "30 tap playButton\n"
    "60 tap continueButton\n"
    "100 tap platform1\n"
    "140 tap wave1\n";

// The frames from each of the player's shots to the next, read from the shot
// effects the dump recorded (the headless clock steps 1000/60 ms a frame).
std::vector<long> shotGaps(const nlohmann::json& dump) {
  std::vector<long> gaps;
  long last = -1;
  for (const auto& e : dump["sounds"]["events"]) {
    if (e["name"].get<std::string>().rfind("shot_", 0) != 0) continue;
    const long frame = std::lround(e["at"].get<double>() * 60 / 1000);
    if (last >= 0) gaps.push_back(frame - last);
    last = frame;
  }
  return gaps;
}

}  // namespace

TEST(PlayScenario, FromTheTitleScreenIntoAFight) {
  fs::path dir = scenario::tempDir("kz-scenario-play");
  fs::remove_all(dir);
  // A new player: play, name, continue, the map, level 1, wave 1, the shootballer.
  std::string script =
      "30 tap playButton\n"
      "60 key backspace\n61 key backspace\n62 key backspace\n63 key backspace\n64 key backspace\n65 key backspace\n"
      "66 text Ayşe\n"
      "67 key return\n"
      "68 dump " + (dir / "held.json").string() + "\n"
      "90 tap continueButton\n"
      "130 tap platform1\n"
      "170 tap wave1\n"
      "400 tap skill16\n";
  fs::create_directories(dir);
  ASSERT_EQ(mkfifo((dir / "held.json").c_str(), 0600), 0);
  nlohmann::json dump;
  std::thread game([&] { dump = play(dir, script, 700); });
  const nlohmann::json atOnce = saveWhileHeld(dir / "held.json", dir / "database.txt");
  game.join();
  // The name is in the file the frame after it was typed, long before the
  // autosave and the exit's save.
  ASSERT_TRUE(atOnce.is_object()) << "the game never reached frame 68";
  EXPECT_EQ(atOnce["data"]["playerName"], "Ayşe");
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["data"]["playerName"], "Ayşe");
  EXPECT_FALSE(dump["over"].get<bool>());
  EXPECT_EQ(dump["level"], 1);
  EXPECT_TRUE(dump["player"]["firing"].get<bool>());
  EXPECT_TRUE(dump["stage"] == "fight" || dump["stage"] == "wavespawn") << dump["stage"];
  fs::remove_all(dir);
}

TEST(PlayScenario, SpellButtonsCastInAFight) {
  fs::path dir = scenario::tempDir("kz-scenario-spells");
  // The player has learnt heal and laser and slotted them.
  namedPlayer(dir, [](nlohmann::json& data) {
    data["skills"][8]["level"] = 1;
    data["skills"][9]["level"] = 1;
    data["selectedSkills"] = {9, 10, 0};
  });
  std::string script = kIntoWave1 + "330 tap skill10\n";
  auto dump = play(dir, script, 360);
  ASSERT_TRUE(dump.is_object());
  EXPECT_TRUE(spell(dump, 10)["active"].get<bool>());
  EXPECT_LE(dump["player"]["curEnergy"].get<double>(), 100 - 25 + 5);
  std::string healScript = script + "350 tap skill9\n";
  dump = play(dir, healScript, 400);
  // Heal is instant: its 9500 ms cooldown (level 1) runs from the tap.
  double left = spell(dump, 9)["cooldownLeft"].get<double>();
  EXPECT_GT(left, 9500 - 50 * 1000.0 / 60 - 40);
  EXPECT_LT(left, 9500);
  fs::remove_all(dir);
}

// The autopilot plays from a new save as a player would: it names itself,
// finds its way to the map and fights through the first waves.
TEST(PlayScenario, TheAutopilotPlaysFromTheTitleScreen) {
  fs::path dir = scenario::tempDir("kz-scenario-autopilot");
  fs::remove_all(dir);
  auto dump = play(dir, "", 15000, "--seed 7 --autopilot");
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["data"]["playerName"], "Autopilot");
  EXPECT_TRUE(dump["data"]["levels"][0]["waves"][0]["passed"]) << "wave 1 of level 1 cleared";
  EXPECT_GT(dump["player"]["curLevel"], 1) << "experience earned on the way";
  fs::remove_all(dir);
}

// Switched on, the shootballer fires three quick shots 300 ms apart and then
// one a second. A frame whose countdown still has time left only counts it
// down; the first frame that finds it run out fires.
TEST(PlayScenario, TheShootballerFiresAtItsCadence) {
  fs::path dir = scenario::tempDir("kz-scenario-cadence");
  namedPlayer(dir, [](nlohmann::json&) {});
  auto dump = play(dir, kIntoWave1 + "330 tap skill16\n", 720);
  ASSERT_TRUE(dump.is_object());
  std::vector<long> gaps = shotGaps(dump);
  ASSERT_GE(gaps.size(), 7u) << "the fight ended before seven shots: " << dump["stage"];
  gaps.resize(7);
  EXPECT_EQ(gaps, (std::vector<long>{19, 19, 19, 61, 61, 61, 61}));
  fs::remove_all(dir);
}

// Into a wave by four taps, each on a plate that presses its labels too:
// every tap is heard once, and so is the wave's banner as it fades in.
TEST(PlayScenario, EachTapAndTheBannerAreHeardOnce) {
  fs::path dir = scenario::tempDir("kz-scenario-heard-once");
  namedPlayer(dir, [](nlohmann::json&) {});
  auto dump = play(dir, kIntoWave1, 400);
  ASSERT_TRUE(dump.is_object());
  const nlohmann::json& tallies = dump["sounds"]["tallies"];
  EXPECT_EQ(tallies["press"]["asked"], 4) << tallies["press"];
  EXPECT_EQ(tallies["wave"]["asked"], 1) << tallies["wave"];
  fs::remove_all(dir);
}
