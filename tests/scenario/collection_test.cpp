// The collection as a player meets it: the market from the title screen, a
// box rolled and its reward kept, a lucky box, a duplicate sold, a new
// character chosen and taken into a fight.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "langs/lang.h"
#include "modules/combat/characterdata.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;
using scenario::play;
using scenario::readJson;

namespace {

// A save made by the game itself, then changed as `change` says.
template <typename Change>
void prepareSave(const fs::path& dir, Change change) {
  // Starts from an empty folder, so no save from an earlier run leaks in; the short run with no
  // script then writes a fresh database.txt.
  fs::remove_all(dir);
  play(dir, "", 5);
  nlohmann::json save = readJson(dir / "database.txt");
  // ASSERT macros return from the function they stand in, which is why this helper returns void.
  ASSERT_TRUE(save.is_object());
  save["data"]["playerName"] = "Deniz";
  change(save["data"]);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the next run of the game opens it.
  std::ofstream(dir / "database.txt") << save.dump();
}

// Counts the true flags in a map from name to owned. The json is const, where operator[] needs the
// key to exist, so the save must hold `kind`.
int ownedCount(const nlohmann::json& data, const std::string& kind) {
  int n = 0;
  for (const auto& [name, owned] : data[kind].items()) n += owned.get<bool>() ? 1 : 0;
  return n;
}

// Sums the spare copies: storage maps a name to a count, so two of one character add 2.
int storedCount(const nlohmann::json& data) {
  int n = 0;
  for (const auto& [name, count] : data["storage"].items()) n += count.get<int>();
  return n;
}

}  // namespace

// A prize either turns an owned flag true or adds a stored copy. Summing both makes any prize
// exactly one more, whatever was drawn: 3 characters, 4 shootballs and 2 stored give 9, and 10
// after a prize of either kind.
int collectionSize(const nlohmann::json& data) {
  return ownedCount(data, "characters") + ownedCount(data, "shootballs") + storedCount(data);
}

TEST(CollectionScenario, BoxesBoughtInTheMarketRollAndGrantTheirReward) {
  const fs::path dir = scenario::tempDir("kz-scenario-boxes");
  prepareSave(dir, [](nlohmann::json& data) { data["korvelCoin"] = 5000; });
  const auto before = readJson(dir / "database.txt")["data"];
  // The number before each command is the frame it runs on. The first dump comes 40 frames after
  // the purchase, while the strip rolls; the second long after, once the reward is up.
  std::string script =
      "30 tap marketButton\n"
      "70 tap box1\n"
      "100 tap yesButton\n"
      "140 dump " + (dir / "rolling.json").string() + "\n"
      "150 tap rollerStrip\n160 tap rollerStrip\n170 tap rollerStrip\n"
      "600 dump " + (dir / "reward.json").string() + "\n"
      "610 tap rewardClaim\n"
      // Down the list to the lucky boxes, and the first of them.
      "660 touch began 1 540 1300\n661 touch moved 1 540 1000\n662 touch moved 1 540 700\n"
      "663 touch moved 1 540 400\n720 touch ended 1 540 400\n"
      "750 tap box9\n"
      "790 tap yesButton\n"
      "830 dump " + (dir / "lucky.json").string() + "\n";
  auto dump = play(dir, script, 860);
  ASSERT_TRUE(dump.is_object());

  auto rolling = readJson(dir / "rolling.json");
  EXPECT_TRUE(scenario::object(rolling, "rollerStrip").is_object()) << "the strip rolls over the market";
  EXPECT_EQ(rolling["data"]["korvelCoin"], 4500) << "the box's price is taken at once";
  EXPECT_EQ(collectionSize(rolling["data"]), collectionSize(before)) << "its item waits for the stop";
  auto reward = readJson(dir / "reward.json");
  EXPECT_TRUE(scenario::object(reward, "rewardName").is_object()) << "the reward screen shows";
  const auto& won = reward["data"];
  EXPECT_EQ(collectionSize(won), collectionSize(before) + 1) << "the stop grants the card under the line";

  auto lucky = readJson(dir / "lucky.json");
  // Both boxes cost 500, so 5000 has gone to 4500 and now to 4000.
  EXPECT_EQ(lucky["data"]["korvelCoin"], 4000);
  // Still one more than at the start, not two: the first prize is in, the second waits for its
  // roll to stop.
  EXPECT_EQ(collectionSize(lucky["data"]), collectionSize(before) + 1) << "the lucky box still rolls";
  // A tier-1 lucky box adds 25 luck as it opens.
  EXPECT_EQ(lucky["data"]["bonusLuck"].get<double>(), won["bonusLuck"].get<double>() + 25);
  fs::remove_all(dir);
}

// A quit in the middle of a roll (here the run's end, with its exit save)
// leaves the price paid and the item granted, both in the file.
TEST(CollectionScenario, AQuitDuringARollKeepsThePaymentAndTheItemTogether) {
  const fs::path dir = scenario::tempDir("kz-scenario-quit-roll");
  prepareSave(dir, [](nlohmann::json& data) { data["korvelCoin"] = 5000; });
  const auto before = readJson(dir / "database.txt")["data"];
  auto dump = play(dir, "30 tap marketButton\n70 tap box1\n100 tap yesButton\n", 400);
  ASSERT_TRUE(dump.is_object());
  // Without this the test could pass on a roll that had already ended and granted its item in the
  // usual way.
  EXPECT_TRUE(scenario::object(dump, "rollerStrip").is_object()) << "still rolling at the quit";
  // Read from the save file and not from the dump, since only the file outlives the quit.
  const auto saved = readJson(dir / "database.txt")["data"];
  EXPECT_EQ(saved["korvelCoin"], 4500);
  EXPECT_EQ(collectionSize(saved), collectionSize(before) + 1);
  fs::remove_all(dir);
}

TEST(CollectionScenario, ADuplicateSoldAndANewCharacterTakenIntoAFight) {
  const fs::path dir = scenario::tempDir("kz-scenario-selling");
  const kz::CharacterData characters(kz::textTable("en"));
  const int dugoo = characters.rowOf("Dugoo");
  // The row is both the number in the card's name and the value expected in curCharacter, so a
  // failed lookup must stop the test here.
  ASSERT_GT(dugoo, 0);
  // Owned once with two spares in storage, so selling one leaves one spare and the character can
  // still be chosen.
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
  // 421 × 0.75 is 315.75, the whole balance, so this also relies on a fresh save starting with no
  // coins.
  EXPECT_DOUBLE_EQ(sold["korvelCoin"].get<double>(), 315.75) << "three quarters of a common character's 421";
  EXPECT_EQ(sold["storage"]["Dugoo"], 1);
  EXPECT_EQ(dump["data"]["curCharacter"], dugoo);
  EXPECT_EQ(dump["stage"], "fight");
  EXPECT_TRUE(fs::exists(dir / "fight.png"));
  // With KZ_SHOTS_DIR set the folder stays, and the screenshot with it.
  if (!std::getenv("KZ_SHOTS_DIR")) fs::remove_all(dir);
}

// Without --seed each start draws from a sequence of its own, so new players
// do not all open the same prizes; the seed the log names repeats a run.
TEST(CollectionScenario, EveryStartDrawsItsOwnPrizesAndTheLoggedSeedRepeatsThem) {
  const fs::path dir = scenario::tempDir("kz-scenario-seeds");
  prepareSave(dir, [](nlohmann::json& data) { data["korvelCoin"] = 5000; });
  const std::string buy = "30 tap marketButton\n70 tap box1\n100 tap yesButton\n";
  // Cuts out the word after the label, which is 12 characters long: in "Random seed 42 x" the
  // label is at 0 and the next space at 14, so 2 characters are taken. A log without the label
  // gives an empty string.
  auto seedOf = [](const fs::path& log) {
    auto text = scenario::readText(log);
    auto at = text.find("Random seed ");
    return at == std::string::npos ? std::string() : text.substr(at + 12, text.find(' ', at + 12) - at - 12);
  };
  std::vector<std::string> seeds;
  nlohmann::json first;
  for (int run = 0; run < 3; ++run) {
    const fs::path copy = dir / ("run" + std::to_string(run));
    fs::create_directories(copy);
    // Each run gets its own copy of the same save, so the seed is the only thing meant to differ
    // between them.
    fs::copy_file(dir / "database.txt", copy / "database.txt");
    // The empty last argument starts the game without a seed. Frame 140 falls in the middle of the
    // roll, and the exit save then holds the granted item, so no wait for the stop is needed.
    play(copy, buy, 140, "");
    seeds.push_back(seedOf(copy / "log.txt"));
    ASSERT_FALSE(seeds.back().empty()) << scenario::readText(copy / "log.txt");
    if (run == 0) first = readJson(copy / "database.txt")["data"];
  }
  EXPECT_NE(seeds[0], seeds[1]);
  EXPECT_NE(seeds[1], seeds[2]);

  const fs::path again = dir / "again";
  fs::create_directories(again);
  fs::copy_file(dir / "database.txt", again / "database.txt");
  play(again, buy, 140, "--seed " + seeds[0]);
  // Compares the whole data record, not just the prize, so everything the run saves there has to
  // repeat under the same seed.
  EXPECT_EQ(readJson(again / "database.txt")["data"], first) << "the logged seed draws the same prize";
  EXPECT_EQ(seedOf(again / "log.txt"), "") << "a given seed is not drawn";
  fs::remove_all(dir);
}
