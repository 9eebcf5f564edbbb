// Cabinets on disk: what a save writes, what a load reports, and that a
// failed save leaves the previous file whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage.h"
#include "full_disk.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    dir = newTempDir("kz-storage");
  }
  ~StorageTest() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Every file in the directory: a save leaves no temporary files behind.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  json sample() const {
    return json{{"name", "Işıl Güçlü"}, {"gold", 1250}, {"owned", {1, 4, 9}}, {"settings", {{"music", true}}}};
  }
  void saveSample(Storage& s) {
    s.createCabinet("database");
    json record = sample();
    for (auto& [k, v] : record.items()) s.set("database", k, v);
    ASSERT_TRUE(s.save("database"));
  }
  fs::path dir;
};

TEST_F(StorageTest, CabinetRoundTripsAndTheFileHoldsExactlyItsJson) {
  Storage out(dir);
  saveSample(out);
  EXPECT_EQ(out.fileOf("database"), dir / "database.txt");
  EXPECT_EQ(json::parse(read(dir / "database.txt")), sample());
  EXPECT_EQ(files(), (std::vector<std::string>{"database.txt"}));

  Storage in(dir);
  EXPECT_EQ(in.load("database"), LoadResult::loaded);
  json record = sample();
  for (auto& [k, v] : record.items()) EXPECT_EQ(in.get("database", k), v) << k;
  EXPECT_EQ(in.get("database", "missing"), std::nullopt);
  EXPECT_EQ(in.get("nothing", "name"), std::nullopt);
}

TEST_F(StorageTest, SaveReplacesTheWholeFile) {
  Storage s(dir);
  saveSample(s);
  Storage small(dir);
  small.createCabinet("database");
  small.set("database", "gold", 1);
  ASSERT_TRUE(small.save("database"));
  EXPECT_EQ(read(dir / "database.txt"), R"({"gold":1})");
}

TEST_F(StorageTest, SaveCreatesAMissingDataDirectory) {
  Storage s(dir / "a" / "b");
  saveSample(s);
  EXPECT_TRUE(fs::exists(dir / "a" / "b" / "database.txt"));
}

TEST_F(StorageTest, MissingFileLeavesTheCabinetAsItWas) {
  Storage s(dir);
  s.createCabinet("database");
  s.set("database", "gold", 5);
  EXPECT_EQ(s.load("database"), LoadResult::missing);
  EXPECT_EQ(s.get("database", "gold"), json(5));
}

struct BadFile {
  const char* what;
  const char* contents;
};
std::ostream& operator<<(std::ostream& out, const BadFile& b) { return out << b.what; }

class InvalidFile : public StorageTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InvalidFile, IsReportedAndLoadsNothing) {
  write(dir / "database.txt", GetParam().contents);
  Storage s(dir);
  s.createCabinet("database");
  s.set("database", "gold", 5);
  EXPECT_EQ(s.load("database"), LoadResult::invalid) << GetParam().what;
  EXPECT_EQ(s.get("database", "gold"), std::nullopt);
  EXPECT_EQ(read(dir / "database.txt"), GetParam().contents);  // a load never touches the file
}

// Valid JSON, but nested deeper than any cabinet: refused before copying it could exhaust the stack.
const std::string kDeeplyNested = R"({"gold":)" + std::string(300, '[') + std::string(300, ']') + "}";

INSTANTIATE_TEST_SUITE_P(Storage, InvalidFile,
                         ::testing::Values(BadFile{"empty", ""}, BadFile{"cut short", R"({"gold": 12)"},
                                           BadFile{"not JSON", "gold=12"}, BadFile{"an array", "[1, 2]"},
                                           BadFile{"a number", "12"}, BadFile{"binary", "\x01\xff\xfe"},
                                           BadFile{"nested too deep", kDeeplyNested.c_str()}));

TEST_F(StorageTest, FileThatCannotBeReadIsUnreadableNotInvalid) {
  fs::create_directory(dir / "database.txt");  // reading a directory fails whoever we are
  Storage s(dir);
  EXPECT_EQ(s.load("database"), LoadResult::unreadable);
}

// A save that fails part-way (here the process may not write files past a
// few bytes, as on a full disk) reports false and leaves the old file whole.
TEST_F(StorageTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  Storage s(dir);
  saveSample(s);
  std::string before = read(dir / "database.txt");
  s.set("database", "story", std::string(100000, 'x'));

  bool saved;
  {
    FullDisk full(4096);
    saved = s.save("database");
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(read(dir / "database.txt"), before);
  EXPECT_EQ(files(), (std::vector<std::string>{"database.txt"}));
}

TEST_F(StorageTest, LoadClearsWhatAWriteCutShortLeftBehind) {
  Storage s(dir);
  saveSample(s);
  write(dir / ".database.txt.a1B2c3", "{\"half");  // a temporary the killed writer never renamed
  write(dir / ".window.txt.a1B2c3", "{}");          // another cabinet's: not this load's business
  write(dir / ".database.txt.keep", "{}");          // not a temporary's name
  EXPECT_EQ(Storage(dir).load("database"), LoadResult::loaded);
  EXPECT_EQ(files(), (std::vector<std::string>{".database.txt.keep", ".window.txt.a1B2c3", "database.txt"}));
}

TEST_F(StorageTest, SaveIntoAReadOnlyDirectoryFailsCleanly) {
  Storage s(dir);
  saveSample(s);
  std::string before = read(dir / "database.txt");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes into read-only directories";
  s.set("database", "gold", 0);
  EXPECT_FALSE(s.save("database"));
  EXPECT_EQ(read(dir / "database.txt"), before);
}

TEST_F(StorageTest, SaveFailsWhenTheDataDirectoryIsAFile) {
  write(dir / "notadir", "x");
  Storage s(dir / "notadir");
  s.createCabinet("database");
  EXPECT_FALSE(s.save("database"));
  EXPECT_EQ(read(dir / "notadir"), "x");
}

TEST_F(StorageTest, TextThatIsNotUtf8IsSavedWithItsBrokenSequencesReplaced) {
  Storage s(dir);
  saveSample(s);
  s.set("database", "name", std::string("Ay\xff\xfe\xc5"));
  ASSERT_TRUE(s.save("database"));
  Storage again(dir);
  ASSERT_EQ(again.load("database"), LoadResult::loaded);
  EXPECT_EQ(again.get("database", "name"), json("Ay\uFFFD\uFFFD\uFFFD"));
}

// Brackets inside strings are text, not nesting; the limit itself still loads.
TEST_F(StorageTest, NestingIsCountedOutsideStringsOnly) {
  const std::string atTheLimit = "{\"a\":" + std::string(255, '[') + std::string(255, ']') + "}";
  const std::string bracketsInAString = R"({"a": "\"[[[[)" + std::string(1000, '{') + R"(\\", "b": [1]})";
  for (const std::string& text : {atTheLimit, bracketsInAString}) {
    write(dir / "database.txt", text);
    Storage s(dir);
    EXPECT_EQ(s.load("database"), LoadResult::loaded) << text.substr(0, 40);
  }
}

// Load time grows with the file, not with its square: ten times the
// entries take about ten times as long (a quadratic load would take a hundred).
TEST_F(StorageTest, LoadTimeGrowsLinearlyWithTheFile) {
  auto fastestLoad = [&](int entries) {
    std::string text = R"({"data": {"levels": [)";
    for (int i = 0; i < entries; ++i) text += std::string(i ? "," : "") + R"({"active": true, "waves": [1]})";
    write(dir / "database.txt", text + "]}}");
    auto best = std::chrono::nanoseconds::max();
    for (int run = 0; run < 3; ++run) {
      Storage s(dir);
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(s.load("database"), LoadResult::loaded);
      best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return double(best.count());
  };
  double small = fastestLoad(10'000), large = fastestLoad(100'000);
  EXPECT_LT(large / small, 30) << "10^4 entries: " << small / 1e6 << " ms, 10^5: " << large / 1e6 << " ms";
}

// A copy kept before a file is written over takes the first free number and
// never the name of another copy, whatever stands there.
TEST_F(StorageTest, CopiesKeptAsideAreNumberedAndNeverOverwritten) {
  write(dir / "database.txt", "first");
  fs::create_directory(dir / "database.txt.2.bad");  // a name already taken
  EXPECT_EQ(keepAside(dir / "database.txt").name, dir / "database.txt.1.bad");
  write(dir / "database.txt", "second");
  EXPECT_EQ(keepAside(dir / "database.txt").name, dir / "database.txt.3.bad");
  EXPECT_EQ(read(dir / "database.txt.1.bad"), "first");
  EXPECT_EQ(read(dir / "database.txt.3.bad"), "second");
  EXPECT_EQ(read(dir / "database.txt"), "second");  // a copy leaves the original

  fs::remove(dir / "database.txt");
  fs::create_directory(dir / "database.txt");  // cannot be read as a file: moved aside whole
  EXPECT_EQ(keepAside(dir / "database.txt").name, dir / "database.txt.4.bad");
  EXPECT_TRUE(fs::is_directory(dir / "database.txt.4.bad"));
  EXPECT_FALSE(fs::exists(dir / "database.txt"));
}

// On a full disk no copy is made, and none is left half-written.
TEST_F(StorageTest, ACopyThatCannotBeWrittenWholeIsNotKept) {
  write(dir / "database.txt", std::string(4096, 'x'));
  KeptCopy kept;
  {
    FullDisk full(1024);
    kept = keepAside(dir / "database.txt");
  }
  EXPECT_TRUE(kept.name.empty());
  EXPECT_FALSE(kept.error.empty());
  EXPECT_EQ(files(), std::vector<std::string>{"database.txt"});
}

TEST_F(StorageTest, CabinetNamesCannotLeaveTheDataDirectory) {
  Storage s(dir);
  for (const char* bad : {"", "../escape", "a/b", ".."}) EXPECT_FALSE(s.createCabinet(bad)) << bad;
  EXPECT_FALSE(s.save("neverCreated"));
  EXPECT_TRUE(s.createCabinet("database"));
  EXPECT_TRUE(s.hasCabinet("database"));
}

TEST_F(StorageTest, ClearAllForgetsCabinetsButNotFiles) {
  Storage s(dir);
  saveSample(s);
  s.clearAll();
  EXPECT_FALSE(s.hasCabinet("database"));
  EXPECT_EQ(s.get("database", "gold"), std::nullopt);
  EXPECT_EQ(s.load("database"), LoadResult::loaded);
  EXPECT_EQ(s.get("database", "gold"), json(1250));
}

}  // namespace
