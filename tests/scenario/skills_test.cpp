#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "scenario/scenario.h"

namespace fs = std::filesystem;
using scenario::object;
using scenario::play;
using scenario::readJson;

TEST(SkillsScenario, AfterALevelUpTheHubLeadsToLearningAndSlottingASpell) {
  fs::path dir = scenario::tempDir("kz-scenario-skills");
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A first run makes the save; then the player has reached level 3 with two points to spend.
  play(dir, "", 5, "--seed 3");
  nlohmann::json save = readJson(dir / "database.txt");
  ASSERT_TRUE(save.is_object());
  save["data"]["playerName"] = "Deniz";
  save["data"]["curLevel"] = 3;
  save["data"]["upgradePoint"] = 2;
  std::ofstream(dir / "database.txt") << save.dump();

  std::string script =
      "30 tap playButton\n"
      "60 tap profileButton\n"
      "100 tap skillsButton\n"
      "140 tap skillNode1\n"
      "150 tap upgradeButton1\n"
      "170 tap pageRight\n"
      "190 tap skillNode9\n"
      "200 tap upgradeButton9\n"
      "220 tap skillNode9\n"   // deselects
      "230 tap skillNode9\n"   // and selects again
      "240 tap spellSlot1\n"
      "260 dump " + (dir / "skills.json").string() + "\n"
      "270 tap skillsClose\n";
  auto dump = play(dir, script, 320, "--seed 3");
  ASSERT_TRUE(dump.is_object());
  {
    std::ifstream log(dir / "log.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("nothing named"), std::string::npos) << "every tap found its button:\n" << text;
  }
  auto skills = readJson(dir / "skills.json");
  ASSERT_TRUE(skills.is_object());

  EXPECT_EQ(dump["stage"], "panel");
  EXPECT_EQ(dump["data"]["skills"][0]["level"], 1) << "damage learnt";
  EXPECT_EQ(dump["data"]["skills"][8]["level"], 1) << "heal learnt";
  EXPECT_EQ(dump["data"]["upgradePoint"], 0);
  EXPECT_EQ(dump["data"]["selectedSkills"], nlohmann::json::array({9, 0, 0}));
  // In the skills sheet, heal sits in the tray's first slot.
  auto tray = object(skills, "trayIcon9"), slot = object(skills, "spellSlot1");
  ASSERT_FALSE(tray.is_null());
  ASSERT_FALSE(slot.is_null());
  EXPECT_DOUBLE_EQ(tray["x"].get<double>(), slot["x"].get<double>());
  // Back in the profile, heal's icon stands over the first slot of the active spells.
  auto icon = object(dump, "spellIcon9"), place = object(dump, "activeSpell1");
  ASSERT_FALSE(icon.is_null());
  ASSERT_FALSE(place.is_null());
  EXPECT_DOUBLE_EQ(icon["x"].get<double>(), place["x"].get<double>());
  EXPECT_TRUE(object(dump, "skillsPanel").is_null()) << "the skills sheet is closed";
  // The save at exit keeps the slot.
  auto stored = readJson(dir / "database.txt");
  EXPECT_EQ(stored["data"]["selectedSkills"], nlohmann::json::array({9, 0, 0}));
  EXPECT_EQ(stored["data"]["skills"][8]["level"], 1);
  fs::remove_all(dir);
}
