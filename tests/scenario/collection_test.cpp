// The collection as a player meets it: the market from the title screen, a
// box rolled and its reward kept, a lucky box, a duplicate sold, a new
// character chosen and taken into a fight.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "langs/lang.h"
#include "modules/combat/CharacterData.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;
using scenario::play;
using scenario::readJson;

namespace {

// A save made by the game itself, then changed as `change` says.
template <typename Change>
void prepareSave(const fs::path& dir, Change change) {
  fs::remove_all(dir);
  play(dir, "", 5);
  nlohmann::json save = readJson(dir / "database.txt");
  ASSERT_TRUE(save.is_object());
  save["data"]["playerName"] = "Deniz";
  change(save["data"]);
  std::ofstream(dir / "database.txt") << save.dump();
}

int ownedCount(const nlohmann::json& data, const std::string& kind) {
  int n = 0;
  for (const auto& [name, owned] : data[kind].items()) n += owned.get<bool>() ? 1 : 0;
  return n;
}

int storedCount(const nlohmann::json& data) {
  int n = 0;
  for (const auto& [name, count] : data["storage"].items()) n += count.get<int>();
  return n;
}

}  // namespace

TEST(CollectionScenario, BoxesBoughtInTheMarketRollAndGrantTheirReward) {
  const fs::path dir = scenario::tempDir("kz-scenario-boxes");
  prepareSave(dir, [](nlohmann::json& data) { data["korvelCoin"] = 5000; });
  const auto before = readJson(dir / "database.txt")["data"];
  std::string script =
      "30 tap marketButton\n"
      "70 tap box1\n"
      "100 tap yesButton\n"
      "140 dump " + (dir / "rolling.json").string() + "\n"
      "150 tap rollerStrip\n160 tap rollerStrip\n170 tap rollerStrip\n"
      "500 dump " + (dir / "reward.json").string() + "\n"
      "510 tap rewardClaim\n"
      // Down the list to the lucky boxes, and the first of them.
      "560 touch began 1 540 1300\n561 touch moved 1 540 1000\n562 touch moved 1 540 700\n"
      "563 touch moved 1 540 400\n620 touch ended 1 540 400\n"
      "650 tap box9\n"
      "690 tap yesButton\n"
      "730 dump " + (dir / "lucky.json").string() + "\n";
  auto dump = play(dir, script, 760);
  ASSERT_TRUE(dump.is_object());

  auto rolling = readJson(dir / "rolling.json");
  EXPECT_TRUE(scenario::object(rolling, "rollerStrip").is_object()) << "the strip rolls over the market";
  EXPECT_EQ(rolling["data"]["korvelCoin"], 4500) << "the box's price is taken at once";
  auto reward = readJson(dir / "reward.json");
  EXPECT_TRUE(scenario::object(reward, "rewardName").is_object()) << "the reward screen shows";
  const auto& won = reward["data"];
  EXPECT_EQ(ownedCount(won, "characters") + storedCount(won),
            ownedCount(before, "characters") + storedCount(before) + 1)
      << "the card under the line is owned, or one more is stored";

  auto lucky = readJson(dir / "lucky.json");
  EXPECT_EQ(lucky["data"]["korvelCoin"], 4000);
  EXPECT_DOUBLE_EQ(lucky["data"]["bonusLuck"].get<double>(), won["bonusLuck"].get<double>() + 25)
      << "a tier-1 lucky box adds 25 luck as it rolls";
  fs::remove_all(dir);
}

TEST(CollectionScenario, ADuplicateSoldAndANewCharacterTakenIntoAFight) {
  const fs::path dir = scenario::tempDir("kz-scenario-selling");
  const kz::CharacterData characters(kz::textTable("en"));
  const int dugoo = characters.rowOf("Dugoo");
  ASSERT_GT(dugoo, 0);
  prepareSave(dir, [](nlohmann::json& data) {
    data["characters"]["Dugoo"] = true;
    data["storage"]["Dugoo"] = 2;
  });
  std::string script =
      "30 tap storageButton\n"
      "70 tap storage1Item1\n"
      "100 tap sellOne\n"
      "140 dump " + (dir / "sold.json").string() + "\n"
      "150 tap storage1Close\n"
      "190 tap charactersButton\n"
      "230 tap characterCard" + std::to_string(dugoo) + "\n"
      "260 tap charactersClose\n"
      "300 tap continueButton\n"
      "340 tap platform1\n"
      "380 tap wave1\n"
      "600 screenshot " + (dir / "fight.png").string() + "\n";
  auto dump = play(dir, script, 620);
  ASSERT_TRUE(dump.is_object());

  auto sold = readJson(dir / "sold.json")["data"];
  EXPECT_DOUBLE_EQ(sold["korvelCoin"].get<double>(), 315.75) << "three quarters of a common character's 421";
  EXPECT_EQ(sold["storage"]["Dugoo"], 1);
  EXPECT_EQ(dump["data"]["curCharacter"], dugoo);
  EXPECT_EQ(dump["stage"], "fight");
  EXPECT_TRUE(fs::exists(dir / "fight.png"));
  if (!std::getenv("KZ_SHOTS_DIR")) fs::remove_all(dir);
}
