#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
      "90 tap continueButton\n"
      "130 tap platform1\n"
      "170 tap wave1\n"
      "400 tap skill16\n";
  auto dump = play(dir, script, 700);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["data"]["playerName"], "Ayşe");
  EXPECT_FALSE(dump["over"].get<bool>());
  EXPECT_EQ(dump["level"], 1);
  EXPECT_TRUE(dump["player"]["firing"].get<bool>());
  EXPECT_TRUE(dump["stage"] == "fight" || dump["stage"] == "wavespawn") << dump["stage"];
  // The name was saved at once, not only at exit.
  EXPECT_NE(scenario::readText(dir / "log.txt").find("Database saved!"), std::string::npos);
  fs::remove_all(dir);
}

TEST(PlayScenario, SpellButtonsCastInAFight) {
  fs::path dir = scenario::tempDir("kz-scenario-spells");
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A first run makes the save; the player then has learnt heal and laser and slotted them.
  play(dir, "", 5);
  nlohmann::json save;
  {
    std::ifstream in(dir / "database.txt");
    save = nlohmann::json::parse(in);
  }
  save["data"]["playerName"] = "Deniz";
  save["data"]["skills"][8]["level"] = 1;
  save["data"]["skills"][9]["level"] = 1;
  save["data"]["selectedSkills"] = {9, 10, 0};
  std::ofstream(dir / "database.txt") << save.dump();
  std::string script =
      "30 tap playButton\n"
      "60 tap continueButton\n"
      "100 tap platform1\n"
      "140 tap wave1\n"
      "330 tap skill10\n";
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
