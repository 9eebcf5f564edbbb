/*
 * Checks how the game's save record is created, turned into JSON, read back, migrated from older
 * layouts and repaired when the file holds bad values. The database tests put text into
 * database.txt in a temporary directory, start a Database on it and compare three results: the
 * record returned, the log on stdout and the files left behind. Expected values come mostly from
 * newRecord with the two name lists below, so a change to those lists or to the starting values
 * reaches nearly every test. Each start-up case gets a directory of its own, because loading may
 * itself write the file and leave copies beside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "modules/core/data.h"
#include "temp_dir.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Order matters as well as content: old saves store ownership by position, and Cloyn at index 2 is
// what the list-based cases rely on. "Nil" stands in both lists, so the two items meet under one
// name in the storage map.
const std::vector<std::string> kCharacters{"Vill M", "Vill F", "Cloyn", "Nil", "Quna", "Newcomer"};
const std::vector<std::string> kShootballs{"Sampli", "Blower", "Nil"};

// Owns the directory and deletes it with all its contents on destruction. Pass it by reference: a
// copy would hold the same path, and its destructor would remove the directory while the test
// still uses it.
struct TempDir {
  fs::path path;
  TempDir() : path(newTempDir("kz-data")) {}
  ~TempDir() { fs::remove_all(path); }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before a Database reads it.
  void write(const std::string& text) const { std::ofstream(path / "database.txt") << text; }
  // Throws when the file is missing or is not valid JSON, which fails the calling test.
  json file() const {
    std::ifstream in(path / "database.txt");
    return json::parse(in);
  }
};

// Runs getData on a data directory and returns the record with the log it wrote.
std::pair<kz::SaveRecord, std::string> getData(const TempDir& dir) {
  // Storage and Database live only for this call, so every call is a separate start-up and two
  // calls on one directory act like two runs of the game.
  engine::Storage storage(dir.path);
  kz::Database db(storage, kCharacters, kShootballs);
  ::testing::internal::CaptureStdout();
  // Only output from this call reaches the returned log; anything the two constructors print comes
  // before the capture. The capture must also be ended before another one begins, since gtest
  // allows one stdout capture at a time.
  kz::SaveRecord r = db.getData();
  return {r, ::testing::internal::GetCapturedStdout()};
}

// Wraps a record the way the file holds it, under a top-level "data" member.
json storedRecord(json data) { return json{{"data", std::move(data)}}; }

}  // namespace

TEST(SaveRecord, NewRecordHoldsExactlyTheStarters) {
  kz::SaveRecord r = kz::newRecord(kCharacters, kShootballs);
  EXPECT_EQ(r.version, "2.5");
  EXPECT_FALSE(r.reset);
  EXPECT_EQ(r.controller, "touch");
  EXPECT_EQ(r.soundVolume, 25);
  EXPECT_EQ(r.musicVolume, 25);
  EXPECT_EQ(r.playerName, "PLAYER");
  EXPECT_EQ(r.curLang, "en");
  EXPECT_EQ(r.korvelCoin, 0);
  EXPECT_EQ(r.curLevel, 1);
  int owned = 0;
  // Adds the bools as 0 or 1, so the sum of 2 together with the two named checks below proves that
  // no other character is owned.
  for (auto& [name, has] : r.characters) owned += has;
  EXPECT_EQ(owned, 2);
  EXPECT_TRUE(r.characters.at("Vill M") && r.characters.at("Vill F"));
  EXPECT_EQ(r.characters.size(), kCharacters.size());
  EXPECT_TRUE(r.shootballs.at("Sampli"));
  EXPECT_FALSE(r.shootballs.at("Blower"));
  // "Nil" is both a character and a shootball: one shared count.
  EXPECT_EQ(r.storage.size(), kCharacters.size() + kShootballs.size() - 1);
  // Skill ids run from 1 to 16, and the last one is the only skill a new record starts with.
  EXPECT_EQ(r.skill(16).level, 1);
  EXPECT_TRUE(r.skill(16).evolved);
  for (int id = 1; id <= 15; ++id) EXPECT_EQ(r.skill(id).level, 0) << id;
  EXPECT_EQ(r.selectedSkills, (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(r.level(1).active);
  for (int l = 1; l <= 12; ++l) {
    // Just the first level is open, yet the first wave is active in all twelve levels, including
    // the eleven closed ones.
    EXPECT_EQ(r.level(l).active, l == 1);
    EXPECT_FALSE(r.level(l).passed);
    for (int w = 1; w <= 5; ++w) EXPECT_EQ(r.level(l).wave(w).active, w == 1);
  }
}

TEST(SaveRecord, JsonLayoutAndRoundTrip) {
  kz::SaveRecord r = kz::newRecord(kCharacters, kShootballs);
  // 12.75 has an exact binary form and the name holds a non-ASCII letter, so the comparison below
  // covers fractions and UTF-8 text without a rounding tolerance.
  r.korvelCoin = 12.75;
  r.playerName = "Kırdat";
  json j = kz::toJson(r);
  EXPECT_EQ(j["levels"].size(), 12u);
  EXPECT_EQ(j["levels"][0]["waves"].size(), 5u);
  EXPECT_EQ(j["skills"].size(), 16u);
  // JSON indexes start at 0 and skill ids at 1: index 7 is skill 8, without an "evolved" member,
  // and index 8 is skill 9, the first of this pair to have one.
  EXPECT_FALSE(j["skills"][7].contains("evolved"));
  EXPECT_TRUE(j["skills"][8].contains("evolved"));
  std::vector<std::string> problems;
  EXPECT_EQ(kz::fromJson(j, &problems), r);
  EXPECT_TRUE(problems.empty());
}

TEST(Database, StartUpCases) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    const char* logged;
    bool fresh;  // a new record comes back
  };
  const Case cases[] = {
      {"no file", nullptr, "ERROR: Database could not loaded!", true},
      {"invalid json", "{not json", "Database loaded!", true},
      {"no data member", R"({"other": 1})", "Database loaded!", true},
      {"reset", R"({"data": {"version": "2.5", "reset": true, "korvelCoin": 99}})", "DATA RESETTING...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.file) dir.write(c.file);
    auto [r, log] = getData(dir);
    // "Database loaded!" speaks of the file being read, not of its content being usable: invalid
    // JSON and a file without "data" both log it and still end in a new record.
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find("New data created!"), std::string::npos);
    EXPECT_EQ(r, kz::newRecord(kCharacters, kShootballs));
    // No save is called here, so getData itself must have written the new record. In the reset
    // case this also shows that the 99 coins are gone from the disk.
    EXPECT_EQ(kz::fromJson(dir.file()["data"]), r);  // written at once
  }
}

TEST(Database, CurrentVersionIsUsedAsStored) {
  TempDir dir;
  json rec = kz::toJson(kz::newRecord(kCharacters, kShootballs));
  rec["korvelCoin"] = 1234.5;
  // A record of the current version is not completed from the catalogue, so the map keeps its
  // single entry. Records of another version do get the lacking names, as the tests for old
  // versions show.
  rec["characters"] = {{"Vill M", true}};  // lacks names: stays so
  rec["futureFeature"] = {1, 2, 3};
  dir.write(storedRecord(rec).dump());
  auto [r, log] = getData(dir);
  EXPECT_NE(log.find("DATA VERSION: 2.5"), std::string::npos);
  EXPECT_EQ(log.find("Data changed!"), std::string::npos);
  EXPECT_EQ(r.korvelCoin, 1234.5);
  EXPECT_EQ(r.characters.size(), 1u);
  // What this build does not know is written back as it was.
  EXPECT_EQ(kz::toJson(r)["futureFeature"], json({1, 2, 3}));
}

TEST(Database, WrongTypedMembersTakeDefaults) {
  TempDir dir;
  json rec = kz::toJson(kz::newRecord(kCharacters, kShootballs));
  // Each bad value sits beside good ones, and upgradePoint is valid: one wrong member must cost
  // only itself, not the whole record.
  rec["korvelCoin"] = "lots";
  rec["curLevel"] = nullptr;
  rec["levels"] = "none";
  rec["skills"][3] = 7;
  // Slots are judged one by one: 3 is a skill and stays, "x" has the wrong type, and 99 lies
  // beyond the 16 skills, giving {3, 0, 0}.
  rec["selectedSkills"] = {3, "x", 99};
  // Falls back to what a new record says for that name, which is false for Cloyn. The same mistake
  // on the starter Sampli gives true in the table of hostile files.
  rec["characters"]["Cloyn"] = "yes";
  rec.erase("shootballs");
  rec["upgradePoint"] = 4;
  dir.write(storedRecord(rec).dump());
  auto [r, log] = getData(dir);
  EXPECT_EQ(r.korvelCoin, 0);
  EXPECT_EQ(r.curLevel, 1);
  EXPECT_TRUE(r.level(1).active);
  EXPECT_EQ(r.skill(4).level, 0);
  EXPECT_EQ(r.selectedSkills, (std::array<int, 3>{3, 0, 0}));
  EXPECT_FALSE(r.characters.at("Cloyn"));  // a wrong-typed entry keeps its place, not owned
  EXPECT_TRUE(r.shootballs.at("Sampli"));  // a missing map gets the new record's
  EXPECT_EQ(r.upgradePoint, 4);
  EXPECT_NE(log.find("korvelCoin"), std::string::npos);
}

TEST(Database, MigratesOldLayout) {
  TempDir dir;
  // In this layout ownership and counts are plain lists, matched to names by position.
  json old{{"version", "2.3"},  {"reset", false},       {"bonusLuck", 40},     {"korvelCoin", 77},
           {"playerName", "Ece"}, {"curCharacter", 3},  {"selectedSkills", {9, 0, 10}}};
  json chars = json::array(), store = json::array();
  // Positions follow the old order, not kCharacters: Nil is at 9 here but at index 3 in the
  // current list. Looking up old entries by current index would give them to the wrong names.
  for (int i = 0; i < 22; ++i) chars.push_back(i == 2 || i == 9);  // Cloyn and Nil owned
  for (int i = 0; i < 39; ++i) store.push_back(0);
  store[9] = 2;        // the character Nil: 2 spare
  // Shootball counts follow the 22 characters in the same list, so shootball index 2 lands at 24.
  store[22 + 2] = 1;   // the shootball Nil (third in the shootball list): 1 spare
  old["characters"] = chars;
  old["shootballs"] = {true, true, false};
  old["storage"] = store;
  dir.write(storedRecord(old).dump());
  auto [r, log] = getData(dir);
  EXPECT_NE(log.find("DATA VERSION: 2.3"), std::string::npos);
  EXPECT_NE(log.find("Data changed!"), std::string::npos);
  EXPECT_EQ(r.version, "2.5");
  // Not everything is carried over: bonusLuck drops from 40 to 0 while the coins, name and
  // selections survive.
  EXPECT_EQ(r.bonusLuck, 0);
  EXPECT_EQ(r.korvelCoin, 77);
  EXPECT_EQ(r.playerName, "Ece");
  EXPECT_EQ(r.curCharacter, 3);
  EXPECT_EQ(r.selectedSkills, (std::array<int, 3>{9, 0, 10}));
  EXPECT_TRUE(r.characters.at("Cloyn"));
  EXPECT_FALSE(r.characters.at("Vill M"));  // the old record said so
  EXPECT_FALSE(r.characters.at("Newcomer"));
  EXPECT_TRUE(r.shootballs.at("Blower"));
  // Positions 9 and 24 both map to the name "Nil". The result is the 1 from position 24, neither
  // the 2 from position 9 nor their sum of 3.
  EXPECT_EQ(r.storage.at("Nil"), 1);  // the shootball's count wins
  EXPECT_EQ(r.storage.at("Newcomer"), 0);
  EXPECT_EQ(kz::fromJson(dir.file()["data"]), r);
}

TEST(Database, UnknownVersionsAndShortListsAreCompleted) {
  const json olds[] = {
      json{{"korvelCoin", 5}},                                           // no version
      json{{"version", "1.0"}, {"korvelCoin", 5}},                        // unknown version
      json{{"version", "2.3"}, {"korvelCoin", 5}, {"characters", {true}}}  // short lists
  };
  for (const json& old : olds) {
    SCOPED_TRACE(old.dump());
    TempDir dir;
    dir.write(storedRecord(old).dump());
    auto [r, log] = getData(dir);
    EXPECT_EQ(r.korvelCoin, 5);
    // Where the old record says nothing, the starters come from a new record. In the short list
    // only the first character has a value, so Vill F being owned is such a default, unlike the
    // explicit false that migration keeps for Vill M.
    EXPECT_TRUE(r.characters.at("Vill M"));
    EXPECT_TRUE(r.characters.at("Vill F"));
    EXPECT_TRUE(r.shootballs.at("Sampli"));
    EXPECT_EQ(r.characters.size(), kCharacters.size());
    EXPECT_EQ(r.storage.count("Blower"), 1u);
  }
  TempDir dir;
  dir.write(storedRecord(json{{"korvelCoin", 5}}).dump());
  // A missing version is logged as an error, yet the loop above shows that the coins of such a
  // record are still taken over.
  EXPECT_NE(getData(dir).second.find("ERROR: DATA VERSION NOT FOUNDED!"), std::string::npos);
}

TEST(Database, FailedSaveIsReportedAndTheRecordSavesLater) {
  TempDir dir;
  // A regular file stands at the path Storage uses as its directory, so database.txt cannot be
  // created beneath it.
  fs::path blocked = dir.path / "blocked";
  std::ofstream(blocked) << "a file where the data directory should be";
  engine::Storage storage(blocked);
  kz::Database db(storage, kCharacters, kShootballs);
  ::testing::internal::CaptureStdout();
  kz::SaveRecord r = db.getData();
  r.korvelCoin = 10;
  // The failure comes back as false and not as an exception, and the caller keeps the record with
  // its 10 coins for another try.
  bool ok = db.save(r);
  std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find("ERROR: Database could not saved!"), std::string::npos);
  // Once the directory can be written again, the next save writes the record.
  fs::remove(blocked);
  ::testing::internal::CaptureStdout();
  // The same Database and Storage are used again, so an earlier failure must not stick. Nothing in
  // the test creates the directory after the removal; the save has to do it.
  EXPECT_TRUE(db.save(r));
  ::testing::internal::GetCapturedStdout();
  std::ifstream in(blocked / "database.txt");
  EXPECT_EQ(json::parse(in)["data"]["korvelCoin"], 10);
}

namespace {

// What a data directory holds after a start-up and a save: the file and
// every copy kept beside it, by name.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Counting the lock file would make every expected number of files one too high.
    if (e.path().filename() == "database.lock") continue;  // the running game's claim, empty
    // Binary mode keeps line ends and NUL bytes as they are, which the byte-for-byte check of the
    // copies needs.
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    out[e.path().filename().string()] = e.is_directory() ? "(directory)" : text.str();
  }
  return out;
}

json dataIn(const std::string& fileText) { return json::parse(fileText, nullptr, false)["data"]; }

kz::RecordBounds bounds() {
  // One maximum level per skill in id order: the 30 at index 7 belongs to skill 8, so a stored
  // level of 1000000 comes back as 30, while skill 3 is held to 5.
  kz::RecordBounds b{{5, 5, 5, 5, 5, 5, 5, 30, 5, 5, 5, 5, 5, 5, 5, 1}, {}};
  // Entry level - 1 holds the experience at which that level starts: 0 for level 1, 2 for level 2,
  // 32 for level 3 and 2 * 4^4 = 512 for level 5. That 512 is what a level 5 record with only 500
  // is raised to. The 75 entries match the highest level the table below expects.
  for (int level = 1; level <= 75; ++level) b.levelXP.push_back(2.0 * std::pow(level - 1, 4));
  return b;
}

// The edit sees only the record inside "data". A member beside it has to be added to the returned
// value, as the case with "notes" does.
json currentRecord(std::function<void(json&)> edit) {
  json rec = kz::toJson(kz::newRecord(kCharacters, kShootballs));
  edit(rec);
  return storedRecord(rec);
}

}  // namespace

// Files the game did not write, each started on once and saved: what the
// game plays with, what the file holds after the save, and the copy of the
// file as it was, kept beside it under a name of its own.
TEST(Database, HostileFilesAreKeptAsTheyWereBeforeTheFirstSave) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(const kz::SaveRecord&)> playsWith;
    // False only for a file that needed no repair; a reset also replaces the player's data, so it
    // leaves a copy too.
    bool copied;                    // database.txt.1.bad holds the file as it was
    const char* logged = nullptr;   // what the log says of it
  };
  // An old version number with maps keyed by name instead of lists: the entries must be read by
  // the shape they have, not by the shape the version suggests.
  const json oldMaps{{"version", "1.0"},
                     {"korvelCoin", 5},
                     {"characters", {{"Cloyn", true}, {"Nil", "yes"}}},
                     {"shootballs", {{"Blower", true}}},
                     {"storage", {{"Cloyn", 3}}}};
  json numericVersion = oldMaps;
  // The number 2.5 is not the string "2.5", so this file is not taken as current and gets a copy,
  // though its named entries still come through.
  numericVersion["version"] = 2.5;
  // The third entry of each list belongs to Cloyn, which is therefore owned with a count of 4.
  json numericOld{{"version", 2.3}, {"characters", {true, true, true}}, {"storage", {0, 0, 4}}};
  const Case cases[] = {
      {"another version", storedRecord(oldMaps).dump(),
       [](const kz::SaveRecord& r) {
         EXPECT_EQ(r.korvelCoin, 5);
         EXPECT_TRUE(r.characters.at("Cloyn"));
         EXPECT_FALSE(r.characters.at("Nil"));  // wrong type: the default, in place
         EXPECT_TRUE(r.characters.at("Vill M"));
         EXPECT_TRUE(r.shootballs.at("Blower"));
         EXPECT_EQ(r.storage.at("Cloyn"), 3);
       },
       true},
      {"the version as a number", storedRecord(numericVersion).dump(),
       [](const kz::SaveRecord& r) {
         EXPECT_EQ(r.version, "2.5");
         EXPECT_TRUE(r.characters.at("Cloyn"));
         EXPECT_EQ(r.storage.at("Cloyn"), 3);
       },
       true},
      {"old lists with the version as a number", storedRecord(numericOld).dump(),
       [](const kz::SaveRecord& r) {
         EXPECT_TRUE(r.characters.at("Cloyn"));
         EXPECT_EQ(r.storage.at("Cloyn"), 4);
       },
       true},
      {"data not a record", R"({"data": 5})",
       [](const kz::SaveRecord& r) { EXPECT_EQ(r, kz::newRecord(kCharacters, kShootballs)); }, true},
      {"not JSON", "{broken progress", [](const kz::SaveRecord& r) { EXPECT_EQ(r.korvelCoin, 0); }, true},
      {"a wrong-typed member", currentRecord([](json& r) { r["korvelCoin"] = "lots"; r["upgradePoint"] = 4; }).dump(),
       [](const kz::SaveRecord& r) {
         EXPECT_EQ(r.korvelCoin, 0);
         EXPECT_EQ(r.upgradePoint, 4);
       },
       true},
      {"a wrong-typed inner entry", currentRecord([](json& r) { r["shootballs"]["Sampli"] = "yes"; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_TRUE(r.shootballs.at("Sampli")); }, true},
      {"skill levels beyond their maximum",
       currentRecord([](json& r) {
         r["skills"][7]["level"] = 1000000;
         // This is the largest 32-bit signed integer, where adding even one would overflow; the
         // 1e12 below does not fit that type at all.
         r["skills"][2]["level"] = 2147483647;
         r["upgradePoint"] = -3;
         r["storage"]["Nil"] = 1e12;
       }).dump(),
       [](const kz::SaveRecord& r) {
         EXPECT_EQ(r.skill(8).level, 30);
         EXPECT_EQ(r.skill(3).level, 5);
         EXPECT_EQ(r.upgradePoint, 0);
         // Checks a ceiling and not an exact value, so the limit may be lowered without touching
         // this case.
         EXPECT_LE(r.storage.at("Nil"), 1'000'000'000);
       },
       true},
      {"a name of ten kilobytes",
       currentRecord([](json& r) { r["playerName"] = "Ayşegül" + std::string(10000, 'x'); }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.playerName, "Ayşegül" + std::string(3, 'x')); }, true},
      {"a name cut inside a letter", currentRecord([](json& r) { r["playerName"] = "AAAAAAAAAAAğ"; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.playerName, "AAAAAAAAAAA"); }, true},
      {"over 16 MB", currentRecord([](json& r) { r["korvelCoin"] = 77; r["pad"] = std::string(17 << 20, ' '); }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r, kz::newRecord(kCharacters, kShootballs)); }, true,
       "bigger than any save"},
      {"an unknown member of 50 kB", currentRecord([](json& r) { r["journal"] = std::string(50000, 'j'); }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_FALSE(r.unknown.contains("journal")); }, true,
       "the first \"journal\") too big to keep"},
      {"unknown members small one by one, not in all",
       currentRecord([](json& r) { for (int i = 0; i < 10; ++i) r["note" + std::to_string(i)] = std::string(6000, 'n'); }).dump(),
       [](const kz::SaveRecord& r) {
         // Each note of 6000 bytes is small enough alone, but ten make 60000, so the limit on the
         // total lets the first in and keeps the last out.
         EXPECT_TRUE(r.unknown.contains("note0"));
         EXPECT_FALSE(r.unknown.contains("note9"));
       },
       true, "unknown members of data"},
      {"100 000 names no catalogue has",
       currentRecord([](json& r) { for (int i = 0; i < 100000; ++i) r["characters"]["ghost" + std::to_string(i)] = true; }).dump(),
       [](const kz::SaveRecord& r) {
         EXPECT_TRUE(r.characters.at("Vill M"));
         // The cap is on names outside the catalogue; Vill M must survive however many of them the
         // file holds.
         EXPECT_LT(r.characters.size(), 2000u);
       },
       true, "unknown names in characters"},
      {"a big member beside the record",
       [] { json f = currentRecord([](json&) {}); f["notes"] = std::string(50000, 'x'); return f.dump(); }(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r, kz::newRecord(kCharacters, kShootballs)); }, true,
       "unknown members beside data"},
      {"experience short of its level", currentRecord([](json& r) { r["curLevel"] = 5; r["curXP"] = 500; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.curXP, 512); }, true, "curXP short of level 5, raised to 512"},
      {"a level past the last", currentRecord([](json& r) { r["curLevel"] = 1e9; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.curLevel, 75); }, true, "curLevel beyond its range, held to 75"},
      {"volumes beyond 0 to 100", currentRecord([](json& r) { r["soundVolume"] = 1e9; r["musicVolume"] = -50; }).dump(),
       [](const kz::SaveRecord& r) {
         // Each volume goes to the nearer end of its range, 1e9 to 100 and -50 to 0, and not back
         // to the default of 25.
         EXPECT_EQ(r.soundVolume, 100);
         EXPECT_EQ(r.musicVolume, 0);
       },
       true, "musicVolume beyond its range, held to 0"},
      {"a negative skill level", currentRecord([](json& r) { r["skills"][4]["level"] = -3; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.skill(5).level, 0); }, true, "skills[5].level beyond its range"},
      {"a spell slot holding no skill", currentRecord([](json& r) { r["selectedSkills"] = {9, 999, 0}; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.selectedSkills, (std::array<int, 3>{9, 0, 0})); }, true,
       "selectedSkills[2] holds no skill (999), emptied"},
      {"a key given twice",
       [] {
         std::string f = currentRecord([](json& r) { r["korvelCoin"] = 77; }).dump();
         // The searched text is 9 characters long, so the extra key goes in just after the
         // record's opening brace, ahead of the real one. The later value, 77, is the one that
         // counts. It is spliced in as text because a json object cannot hold the same key twice.
         return f.replace(f.find("{\"data\":{") + 9, 0, "\"korvelCoin\":5000,");
       }(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.korvelCoin, 77); }, true, "\"korvelCoin\" given twice"},
      {"bytes after a NUL", currentRecord([](json& r) { r["korvelCoin"] = 77; }).dump() + std::string("\0{more}", 7),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.korvelCoin, 77); }, true, "7 bytes from a NUL"},
      {"the game's own file", currentRecord([](json& r) { r["korvelCoin"] = 77; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_EQ(r.korvelCoin, 77); }, false},
      {"a reset asked for", currentRecord([](json& r) { r["reset"] = true; }).dump(),
       [](const kz::SaveRecord& r) { EXPECT_FALSE(r.reset); }, true, "DATA RESETTING..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.file);
    engine::Storage storage(dir.path);
    kz::Database db(storage, kCharacters, kShootballs, bounds());
    ::testing::internal::CaptureStdout();
    kz::SaveRecord r = db.getData();
    // Saving straight after loading is the moment a repaired record replaces the player's file, so
    // the copy has to exist by now.
    EXPECT_TRUE(db.save(r));
    std::string log = ::testing::internal::GetCapturedStdout();
    c.playsWith(r);
    auto files = filesIn(dir.path);
    // The record in play and the one on disk must agree after a repair, or the next start would
    // show different progress.
    EXPECT_EQ(kz::fromJson(dataIn(files["database.txt"])), r);
    EXPECT_LT(files["database.txt"].size(), kz::kMostUnknownBytes + (16 << 10));  // what a save keeps is small
    // The size is read before the copy is looked up below, since operator[] on the map would add a
    // missing name and hide its absence from the count.
    EXPECT_EQ(files.size(), c.copied ? 2u : 1u);
    if (c.copied) {
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, one of which is
      // over 16 MB.
      EXPECT_TRUE(files["database.txt.1.bad"] == c.file) << "the copy is not the file as it was";
      EXPECT_NE(log.find("kept as database.txt.1.bad"), std::string::npos) << log;
    }
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 2000);
    }
  }
}

// A second broken file never takes the first one's copy, and a
// "database.txt.bad" of any kind is left alone.
TEST(Database, EveryBrokenFileGetsACopyOfItsOwn) {
  TempDir dir;
  // A directory occupies the unnumbered name, so a copy could not be written there, and the check
  // at the end shows it is neither replaced nor removed.
  fs::create_directory(dir.path / "database.txt.bad");
  for (const char* broken : {"{first", "{second"}) {
    // The first start-up has already put a new record into database.txt; this overwrites it with
    // the second broken text, so the second start-up finds the copy numbered 1 taken and moves on
    // to 2.
    dir.write(broken);
    getData(dir);
  }
  auto files = filesIn(dir.path);
  EXPECT_EQ(files["database.txt.1.bad"], "{first");
  EXPECT_EQ(files["database.txt.2.bad"], "{second");
  EXPECT_EQ(files["database.txt.bad"], "(directory)");
  EXPECT_EQ(kz::fromJson(dataIn(files["database.txt"])), kz::newRecord(kCharacters, kShootballs));
}
