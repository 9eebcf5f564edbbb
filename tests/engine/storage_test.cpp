// Cabinets on disk: what a save writes, what a load reports, and that a
// failed save leaves the previous file whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage.h"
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

  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  tight.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  bool saved = s.save("database");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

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

TEST_F(StorageTest, TextThatIsNotUtf8IsRefusedWithoutTouchingTheFile) {
  Storage s(dir);
  saveSample(s);
  std::string before = read(dir / "database.txt");
  s.set("database", "name", std::string("\xff\xfe"));
  EXPECT_FALSE(s.save("database"));
  EXPECT_EQ(read(dir / "database.txt"), before);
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
