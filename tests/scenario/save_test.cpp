#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/storage.h"
#include "scenario/scenario.h"

namespace fs = std::filesystem;

namespace {

// Runs the game headless for a few frames and returns its log.
std::string runGame(const fs::path& dataDir, int frames) {
  fs::path log = dataDir.parent_path() / (dataDir.filename().string() + ".log");
  std::string cmd = std::string("'") + KZ_GAME_BINARY + "' --headless --frames " + std::to_string(frames) +
                    " --data-dir '" + dataDir.string() + "' > '" + log.string() + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << scenario::readText(log);
  return scenario::readText(log);
}

}  // namespace

TEST(SaveScenario, NewSaveIsWrittenAndKeptOnTheNextRun) {
  fs::path dir = scenario::tempDir("kz-scenario-save");
  fs::remove_all(dir);
  std::string first = runGame(dir, 10);
  EXPECT_NE(first.find("New data created!"), std::string::npos) << first;
  auto record = nlohmann::json::parse(scenario::readText(dir / "database.txt"));
  EXPECT_EQ(record["data"]["version"], "2.5");
  EXPECT_EQ(record["data"]["playerName"], "PLAYER");
  EXPECT_TRUE(record["data"]["characters"]["Vill M"].get<bool>());

  std::string second = runGame(dir, 10);
  EXPECT_NE(second.find("DATA VERSION: 2.5"), std::string::npos) << second;
  EXPECT_EQ(second.find("New data created!"), std::string::npos);
  EXPECT_NE(second.find("Database saved!"), std::string::npos);  // at exit
  EXPECT_EQ(nlohmann::json::parse(scenario::readText(dir / "database.txt")), record);
  fs::remove_all(dir);
}

// Bytes that are not UTF-8, typed into the name prompt, never reach the
// name: the name is saved at once and at exit, and a dump of the state is
// written, with the letters around them.
TEST(SaveScenario, BytesThatAreNotUtf8TypedAsTheNameAreDropped) {
  const fs::path dir = scenario::tempDir("kz-scenario-typed-bytes");
  fs::remove_all(dir);
  const std::string script = "30 tap playButton\n"
                             "66 text Ay\xff\xc5\x9f" "e\xc3\n"
                             "67 key return\n";
  auto dump = scenario::play(dir, script, 120);
  ASSERT_TRUE(dump.is_object()) << "the dump at exit is written";
  // Typed after what the field held.
  EXPECT_TRUE(dump["data"]["playerName"].get<std::string>().ends_with("Ayşe")) << dump["data"]["playerName"];
  EXPECT_EQ(scenario::readJson(dir / "database.txt")["data"]["playerName"], dump["data"]["playerName"]);
  const std::string log = scenario::readText(dir / "log.txt");
  EXPECT_EQ(log.find("could not be encoded"), std::string::npos) << log;
  fs::remove_all(dir);
}

// A second game started on a save another game holds plays it, says on
// screen (in the save's language) and in the log that it does not save, and
// writes nothing: neither the save nor what the other is writing.
TEST(SaveScenario, ASecondGameOnOneSavePlaysItWithoutSaving) {
  const fs::path dir = scenario::tempDir("kz-scenario-second-game");
  fs::remove_all(dir);
  fs::create_directories(dir);
  nlohmann::json record{{"data", {{"version", "2.5"}, {"curLang", "tr"}, {"korvelCoin", 2782.7}}}};
  std::ofstream(dir / "database.txt") << record.dump();
  std::ofstream(dir / ".database.txt.a1B2c3") << "{\"half";  // the first game's save under way
  engine::Storage first(dir);
  ASSERT_TRUE(first.claim("database"));

  auto dump = scenario::play(dir, "", 100);  // the exit save comes too
  EXPECT_EQ(dump["data"]["korvelCoin"], 2782.7);
  const auto notice = scenario::object(dump, "noticeText");
  ASSERT_TRUE(notice.is_object()) << "no notice";
  EXPECT_EQ(notice["text"], "Bu kayıt başka bir oyunda açık: burada oynananlar kaydedilmiyor.");
  const std::string log = scenario::readText(dir / "log.txt");
  EXPECT_NE(log.find("ERROR: another game is playing from"), std::string::npos) << log;
  EXPECT_EQ(log.find("Database saved!"), std::string::npos) << log;
  EXPECT_EQ(nlohmann::json::parse(scenario::readText(dir / "database.txt")), record);
  EXPECT_TRUE(fs::exists(dir / ".database.txt.a1B2c3"));
  fs::remove_all(dir);
}
